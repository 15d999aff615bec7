#pragma once

// Precompiled once and put in front of every test source (tests/CMakeLists.txt): parsing QtCore
// and the test framework was most of a test file's compile time. A precompiled header is used
// only where each macro it tested is defined alike, so it holds just the headers that do not look
// at which further Qt modules a test links (QT_GUI_LIB and its kind); <QtTest> adds the rest.
#include <QtCore>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtestcase.h>
#include <QtTest/qtestdata.h>
#include <QtTest/qtesteventloop.h>

#include <functional>
#include <memory>
