# Test cartridges of the archives area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
