# Regression cases of the streams the fuzz target found (fuzz/regressions/).
na_add_qtest(test_fuzzregressions SOURCES tst_fuzzregressions.cpp decoderfixture.h LIBS na_engine)
