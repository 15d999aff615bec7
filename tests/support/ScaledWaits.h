// Put in front of every test source of the ThreadSanitizer build only (cmake/KalvenTesting.cmake),
// where the code runs 5 to 15 times slower than the tests' waits were measured for: the time a
// QTRY_* check or QTest::qWaitFor waits for its condition is multiplied by the whole number in
// KALVEN_TEST_WAIT_SCALE (tools/tsan.sh sets it; 1 when unset). A check still ends as soon as its
// condition holds, so only a failing one takes longer.
#pragma once

#include <QtCore/qtestsupport_core.h>
#include <QtGlobal>
#include <QtTest/qtestcase.h>

namespace vexa::pc::test {

inline int waitScale()
{
    static const int scale = qMax(1, qEnvironmentVariableIntValue("KALVEN_TEST_WAIT_SCALE"));
    return scale;
}

}  // namespace vexa::pc::test

// Qt's own loop, with the time scaled and its poll step kept.
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout)                                                \
    const int qt_test_step = timeout < 350 ? timeout / 7 + 1 : 50;              \
    const int qt_test_timeoutValue = (timeout) * ::vexa::pc::test::waitScale(); \
    {                                                                           \
        QTRY_LOOP_IMPL((expr), qt_test_timeoutValue, qt_test_step);             \
    }                                                                           \
    QTRY_TIMEOUT_DEBUG_IMPL((expr), qt_test_timeoutValue, qt_test_step)

namespace QTest {

template <typename Functor>
Q_REQUIRED_RESULT static bool kalvenScaledWaitFor(Functor predicate, int timeout = 5000)
{
    return qWaitFor(predicate, timeout * ::vexa::pc::test::waitScale());
}

}  // namespace QTest

#define qWaitFor kalvenScaledWaitFor
