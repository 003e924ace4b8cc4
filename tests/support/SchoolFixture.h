// Each test talks to a stand-in school of its own on its own loopback address, with a fresh
// test CA that the client trusts through the configuration's test-only setting.
#pragma once

#include "SchoolStandIn.h"

#include <gtest/gtest.h>

// The loopback address of the running test, from its suite and name.
inline QString schoolTestAddress()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QByteArray name = info->name();
    const uint hash = qHash(name) ^ qHash(QByteArray(info->test_suite_name()));
    return QStringLiteral("127.6.%1.%2").arg(1 + (hash >> 8) % 250).arg(1 + hash % 250);
}

class SchoolTest : public ::testing::Test, public SchoolStandIn
{
protected:
    void SetUp() override
    {
        const QString error = startSchool(schoolTestAddress());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void TearDown() override { stopSchool(); }
};
