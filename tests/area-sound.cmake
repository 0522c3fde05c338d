# Tests of the sound area: tamrikov_test(name sources...)
