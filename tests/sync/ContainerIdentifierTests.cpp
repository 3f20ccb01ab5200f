// SPDX-License-Identifier: MIT
#include "sync/ContainerIdentifier.h"

#include "base/UUID.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace lorvo {
namespace {

struct EntitlementsRow {
    const char* description;
    const char* json;
    std::optional<std::string> answer;
};

class ContainerIdentifierRules : public ::testing::TestWithParam<EntitlementsRow> {};

TEST_P(ContainerIdentifierRules, AnswerTheProductionContainerOrNone) {
    const EntitlementsRow& row = GetParam();
    EXPECT_EQ(Entitlements::containerIdentifier(JsonText::parse(row.json)), row.answer) << row.description;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerIdentifierRules,
    ::testing::Values(EntitlementsRow{"granted",
                                      R"({"com.apple.developer.icloud-services": ["CloudKit"],
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      "iCloud.app.lorvo"},
                      EntitlementsRow{"two identifiers: the first",
                                      R"({"com.apple.developer.icloud-services": ["CloudDocuments", "CloudKit"],
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.one", "iCloud.two"],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      "iCloud.one"},
                      EntitlementsRow{"no entitlements", "{}", std::nullopt},
                      EntitlementsRow{"other services only",
                                      R"({"com.apple.developer.icloud-services": ["CloudDocuments"],
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      std::nullopt},
                      EntitlementsRow{"CloudKit in another case",
                                      R"({"com.apple.developer.icloud-services": ["cloudkit"],
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      std::nullopt},
                      EntitlementsRow{"services not a list of texts",
                                      R"({"com.apple.developer.icloud-services": "CloudKit",
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      std::nullopt},
                      EntitlementsRow{"a service that is not a text",
                                      R"({"com.apple.developer.icloud-services": ["CloudKit", 3],
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      std::nullopt},
                      EntitlementsRow{"no identifiers",
                                      R"({"com.apple.developer.icloud-services": ["CloudKit"],
                            "com.apple.developer.icloud-container-identifiers": [],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      std::nullopt},
                      EntitlementsRow{"an identifier that is not a text",
                                      R"({"com.apple.developer.icloud-services": ["CloudKit"],
                            "com.apple.developer.icloud-container-identifiers": [7],
                            "com.apple.developer.icloud-container-environment": "Production"})",
                                      std::nullopt},
                      EntitlementsRow{"development environment",
                                      R"({"com.apple.developer.icloud-services": ["CloudKit"],
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
                            "com.apple.developer.icloud-container-environment": "Development"})",
                                      std::nullopt},
                      EntitlementsRow{"environment not a text",
                                      R"({"com.apple.developer.icloud-services": ["CloudKit"],
                            "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
                            "com.apple.developer.icloud-container-environment": ["Production"]})",
                                      std::nullopt},
                      EntitlementsRow{"not a dictionary", R"(["CloudKit"])", std::nullopt}),
    [](const ::testing::TestParamInfo<EntitlementsRow>& testInfo) {
        std::string name;
        for (const char c : std::string(testInfo.param.description))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

class EntitlementsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(prefix / "bin");
        std::filesystem::create_directories(prefix / "share" / "lorvo");
    }

    void write(const std::string& text) {
        std::ofstream(prefix / "share" / "lorvo" / "entitlements.json", std::ios::binary) << text;
    }
    std::optional<std::string> answer() const { return cloudKitContainerIdentifier(prefix / "bin" / "lorvo"); }

    testing::TemporaryFolder temporary;
    const std::filesystem::path prefix = temporary.path();
};

TEST_F(EntitlementsFile, IsFoundInTheInstallationsShareFolderAndReadOnEveryCall) {
    EXPECT_EQ(Entitlements::pathFor("/opt/lorvo/bin/lorvo"), "/opt/lorvo/share/lorvo/entitlements.json");
    EXPECT_EQ(answer(), std::nullopt) << "a plain build has no file";

    write(R"({"com.apple.developer.icloud-services": ["CloudKit"],
              "com.apple.developer.icloud-container-identifiers": ["iCloud.app.lorvo"],
              "com.apple.developer.icloud-container-environment": "Production"})");
    EXPECT_EQ(answer(), "iCloud.app.lorvo");

    for (const std::string text : {"", "not json", "[1, 2]", "\"text\"", "{\"a\": "}) {
        write(text);
        EXPECT_EQ(answer(), std::nullopt) << text;
    }
    write("{\"padding\": \"" + std::string(100'000, 'x') + "\"}");
    EXPECT_EQ(answer(), std::nullopt) << "far larger than entitlements are";

    std::filesystem::remove(prefix / "share" / "lorvo" / "entitlements.json");
    std::filesystem::create_directory(prefix / "share" / "lorvo" / "entitlements.json");
    EXPECT_EQ(answer(), std::nullopt) << "a folder";
}

TEST(ContainerIdentifier, ATestProgramHasNoEntitlements) { EXPECT_EQ(cloudKitContainerIdentifier(), std::nullopt); }

} // namespace
} // namespace lorvo
