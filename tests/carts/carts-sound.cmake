# Test cartridges of the sound area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
