# Test cartridges of the host area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
