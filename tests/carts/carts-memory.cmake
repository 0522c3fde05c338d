# Test cartridges of the memory area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
