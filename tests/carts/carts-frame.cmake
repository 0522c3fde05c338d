# Test cartridges of the frame area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
