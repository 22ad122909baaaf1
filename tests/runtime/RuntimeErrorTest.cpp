#include <gtest/gtest.h>

#include "runtime/RuntimeError.h"

using runtime::ErrorKind;
using runtime::RuntimeError;

namespace {

TEST(RuntimeError, MessageNamesTheErrorAndItsNumber) {
    RuntimeError error(ErrorKind::FileNotFound, "詳細");
    std::string message = error.what();
    EXPECT_NE(message.find("53"), std::string::npos) << message;
    EXPECT_NE(message.find("ファイルが見つかりません"), std::string::npos) << message;
    EXPECT_NE(message.find("詳細"), std::string::npos) << message;
}

}  // namespace
