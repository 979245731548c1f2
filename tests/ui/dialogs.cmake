na_add_qtest(test_dialogs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_dialogs.cpp LIBS na_ui na_testsupport_ui)
