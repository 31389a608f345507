// A test folder's precompiled Qt headers are made with this empty file (tests/CMakeLists.txt).
