# Test cartridges of the gamefixes area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
