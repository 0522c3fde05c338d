# Tests of the sound area: tamrikov_test(name sources...)
tamrikov_test(sound_spc700_test sound_spc700_test.cpp)
tamrikov_test(sound_dsp_test sound_dsp_test.cpp)
tamrikov_test(sound_carts_test sound_carts_test.cpp)
