# Tests of the archives area: tamrikov_test(name sources...)
