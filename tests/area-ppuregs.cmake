# Tests of the ppuregs area: tamrikov_test(name sources...)
