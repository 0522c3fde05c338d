# Tests of the host area: tamrikov_test(name sources...)
