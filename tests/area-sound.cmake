# Tests of the sound area: tamrikov_test(name sources...)
tamrikov_test(sound_spc700_test sound_spc700_test.cpp)
