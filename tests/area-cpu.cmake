# Tests of the cpu area: tamrikov_test(name sources...)
