# Test cartridges of the cpu area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
