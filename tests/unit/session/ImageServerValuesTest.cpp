// The image server named by the settings row "server:database:user:password".
#include "data/HostSettings.h"

#include <gtest/gtest.h>

namespace vintrak {
namespace {

    // The four colon-separated fields fill server, database, user and password in that order, and
    // the port is left empty.
    TEST(ImageServerValues, FourFieldsNameTheServer)
    {
        const std::optional<ConnectionValues> values = imageServerValues("img.local:images:reader:s3cret");
        ASSERT_TRUE(values);
        EXPECT_EQ(values->server, "img.local");
        EXPECT_EQ(values->database, "images");
        EXPECT_EQ(values->user, "reader");
        EXPECT_EQ(values->password, "s3cret");
        EXPECT_EQ(values->port, "");
    }

    TEST(ImageServerValues, FieldsAreTakenAsTheyStand)
    {
        // No field is trimmed: blanks around a field stay part of its value.
        const std::optional<ConnectionValues> values
            = imageServerValues(" img.local : images :reader: s3cret ");
        ASSERT_TRUE(values);
        EXPECT_EQ(values->server, " img.local ");
        EXPECT_EQ(values->database, " images ");
        EXPECT_EQ(values->user, "reader");
        EXPECT_EQ(values->password, " s3cret ");
        // A password made only of blanks still counts as present.
        EXPECT_EQ(imageServerValues("img.local:images:reader:   ")->password, "   ");
    }

    TEST(ImageServerValues, NoPasswordNoServer)
    {
        // An empty password, a lone field and an empty setting all give no values.
        for (const char *setting : { "img.local:images:reader:", "img.local", "" })
            EXPECT_FALSE(imageServerValues(setting)) << '"' << setting << '"';
    }

} // namespace
} // namespace vintrak
