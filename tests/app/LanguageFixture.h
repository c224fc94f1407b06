#pragma once
#include "app/NumberFormat.h"
#include "app/Strings.h"

#include <gtest/gtest.h>

// Leaves the interface in French after each test, whatever the test installed.
class LanguageFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        g_strings = kFrenchStrings;
        SetNumberLocale(QStringLiteral("fr-FR"));
    }
};
