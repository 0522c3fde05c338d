# Tests of the gamefixes area: tamrikov_test(name sources...)
tamrikov_test(gamefix_profile_test ${CMAKE_CURRENT_SOURCE_DIR}/gamefix_profile.cpp)
