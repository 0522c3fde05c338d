# Tests of the gamefixes area: tamrikov_test(name sources...)
