# Test cartridges of the renderer area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
