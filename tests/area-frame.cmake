# Tests of the frame area: tamrikov_test(name sources...)
