# Tests of the memory area: tamrikov_test(name sources...)
