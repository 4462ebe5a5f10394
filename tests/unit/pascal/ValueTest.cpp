#include "platform/pascal/Value.h"

#include "platform/format/FormatSettings.h"
#include "platform/pascal/ScriptError.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace vintrak::platform::pascal {
namespace {

    TEST(Value, ConvertsAsVariantsDo)
    {
        EXPECT_EQ(Value(qint64(42)).toString(), QStringLiteral("42"));
        EXPECT_EQ(Value(2.5).toString(), QStringLiteral("2.5"));
        EXPECT_EQ(Value(true).toString(), QStringLiteral("True"));
        EXPECT_EQ(Value(QChar(u'x')).toString(), QStringLiteral("x"));
        // Empty, the default-constructed kind, converts quietly: an empty string here and 0 below,
        // unlike Null.
        EXPECT_EQ(Value().toString(), QString());
        EXPECT_EQ(Value("12").toInteger(), 12);
        // This case works with 3.5 on the next line: 2.5 gives 2 and 3.5 gives 4, so rounding half
        // up fails here and truncation fails below.
        EXPECT_EQ(Value("2.5").toInteger(), 2) << "reals round half to even";
        EXPECT_EQ(Value(3.5).toInteger(), 4);
        // True converts to -1 (all bits set), not to 1.
        EXPECT_EQ(Value(true).toInteger(), -1);
        EXPECT_EQ(Value().toInteger(), 0);
        // Spaces around the text are tolerated when it is parsed as a number.
        EXPECT_DOUBLE_EQ(Value(" 1.25 ").toDouble(), 1.25);
        EXPECT_TRUE(Value("TRUE").toBoolean());
        EXPECT_FALSE(Value(qint64(0)).toBoolean());
        EXPECT_EQ(Value("q").toChar(), u'q');
    }

    TEST(Value, NullAndTextsThatAreNoNumbersDoNotConvert)
    {
        // Each case pairs a value with the exact message its integer conversion must raise; Null,
        // a non-numeric string and nil each name their own type in it.
        const std::pair<Value, const char *> cases[] = {
            { Value::null(), "Could not convert variant of type (Null) into type (Integer)" },
            { Value("abc"), "Could not convert variant of type (String) into type (Integer)" },
            { Value::nil(), "Could not convert variant of type (Object) into type (Integer)" },
        };
        for (const auto &[value, message] : cases) {
            try {
                value.toInteger();
                // Reaching this line means nothing was thrown; printing the expected message shows
                // which case failed.
                ADD_FAILURE() << message;
            } catch (const RuntimeError &e) {
                EXPECT_EQ(e.exceptionClass(), QStringLiteral("EVariantTypeCastError"));
                EXPECT_EQ(e.message().toStdString(), message);
            }
        }
        // Null also refuses the string and boolean conversions, where Empty gave "" and 0 above.
        EXPECT_THROW(Value::null().toString(), RuntimeError);
        EXPECT_THROW(Value::null().toBoolean(), RuntimeError);
    }

    TEST(Value, UsesTheSettingsGiven)
    {
        format::FormatSettings comma;
        comma.decimalSeparator = u',';
        EXPECT_EQ(Value(1.5).toString(comma), QStringLiteral("1,5"));
        EXPECT_DOUBLE_EQ(Value("2,25").toDouble(comma), 2.25);
    }

    TEST(Value, DateTimesCountDaysFromTheOrigin)
    {
        const Value moment = Value::dateTime(45366.4375); // 2024-03-15 10:30
        EXPECT_EQ(moment.toVariant().toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        // Day numbers count from the origin, so the day after it is 1.0 and the fraction is the
        // time of day: 0.4375 × 24 = 10.5 hours, which is 10:30 above.
        EXPECT_DOUBLE_EQ(Value::fromVariant(QDate(1899, 12, 31)).asDouble(), 1.0);
        EXPECT_EQ(Value::fromVariant(QDate(1899, 12, 31)).kind(), ValueKind::DateTime);
    }

    TEST(Value, MapsQtVariants)
    {
        EXPECT_EQ(Value::fromVariant(QVariant()).kind(), ValueKind::Empty);
        // A typed but null QVariant maps to Null, which is distinct from the invalid QVariant that
        // maps to Empty.
        EXPECT_EQ(Value::fromVariant(QVariant(QMetaType::fromType<int>())).kind(), ValueKind::Null);
        EXPECT_EQ(Value::fromVariant(7), Value(qint64(7)));
        EXPECT_EQ(Value::fromVariant(QStringLiteral("t")), Value("t"));
        EXPECT_EQ(Value::fromVariant(QByteArray("bytes")).kind(), ValueKind::Packet);
        EXPECT_EQ(Value::fromVariant(QByteArray("bytes")).toVariant().toByteArray(), QByteArray("bytes"));
        EXPECT_TRUE(Value::null().toVariant().isNull());
    }

    TEST(Value, SharedTextsAreCopiedBeforeAWrite)
    {
        Value a("ab");
        Value b = a;
        b.appendText(u"c");
        // Both the append and the direct write through mutableString must detach b first, so a
        // still reads its original text.
        b.mutableString()[0] = u'A';
        EXPECT_EQ(a.asString(), QStringLiteral("ab"));
        EXPECT_EQ(b.asString(), QStringLiteral("Abc"));
    }

} // namespace
} // namespace vintrak::platform::pascal
