# Tests of the renderer area: tamrikov_test(name sources...)
