# Test cartridges of the ppuregs area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
