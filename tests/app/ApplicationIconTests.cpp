// SPDX-License-Identifier: MIT
#include "app/ApplicationIcon.h"
#include "platform/sim/RecordingWorkspace.h"
#include "platform/sim/SimImage.h"

#include <gtest/gtest.h>

namespace lorvo {
namespace {

using Kind = RecordingWorkspace::Request::Kind;

// Checks what the icon cache keeps, when it asks the workspace again, and that shipped icons come
// first. A RecordingWorkspace maps identifiers to locations and locations to icons, and logs
// lookups and icon requests separately, so a test can tell a cached answer from a repeated
// question. The first tests use caches of their own; the last uses the one shared by the whole
// process and must put it back.
const char* name(const std::shared_ptr<Image>& image) {
    return image ? static_cast<const SimImage&>(*image).name().c_str() : "none";
}

TEST(ApplicationIconCache, KeepsTheFirstIconOfAnIdentifierAtThirtyTwoPoints) {
    auto workspace = std::make_shared<RecordingWorkspace>();
    workspace->applications["org.example.Mail"] = "/usr/share/applications/org.example.Mail.desktop";
    workspace->icons["/usr/share/applications/org.example.Mail.desktop"] = "mail";
    workspace->icons["/opt/mail/org.example.Mail.desktop"] = "other mail";
    ApplicationIconCache cache(workspace);

    // A given location is used as it is: its icon is taken, not that of the registered location,
    // and no lookup by identifier is made.
    const auto first = cache.cachedIcon("org.example.Mail", "/opt/mail/org.example.Mail.desktop");
    EXPECT_STREQ(name(first), "other mail");
    EXPECT_EQ(first->size(), (Image::Size{32, 32}));
    // A later location plays no part: the first image stays.
    EXPECT_EQ(cache.cachedIcon("org.example.Mail", std::nullopt), first);
    EXPECT_EQ(cache.cachedIcon("org.example.Mail", "/usr/share/applications/org.example.Mail.desktop"), first);
    EXPECT_EQ(workspace->requests,
              (std::vector<RecordingWorkspace::Request>{{Kind::icon, "/opt/mail/org.example.Mail.desktop"}}));
    EXPECT_TRUE(workspace->lookups.empty());
}

TEST(ApplicationIconCache, KeepsAFailureUntilTheInstalledApplicationsChange) {
    auto workspace = std::make_shared<RecordingWorkspace>();
    ApplicationIconCache cache(workspace);
    // Not installed: looked up once, however often it is drawn.
    for (int redraw = 0; redraw < 3; ++redraw) EXPECT_EQ(cache.cachedIcon("org.example.Zed", std::nullopt), nullptr);
    // Three draws make one lookup: the failure itself is remembered, so drawing a list again does
    // not search again for something that is not installed.
    EXPECT_EQ(workspace->lookups, (std::vector<std::string>{"org.example.Zed"}));

    // Installed, but its entry names no icon: looked up again once, and that failure is kept too.
    workspace->applications["org.example.Zed"] = "/usr/share/applications/org.example.Zed.desktop";
    // The notice makes the cache forget its failures. Without it the newly registered entry would
    // stay unseen.
    workspace->applicationsChanged();
    for (int redraw = 0; redraw < 3; ++redraw) EXPECT_EQ(cache.cachedIcon("org.example.Zed", std::nullopt), nullptr);
    // Only images count; a remembered failure does not.
    EXPECT_EQ(cache.count(), 0u);
    // The first round found no location and so requested no icon. The second round found one,
    // asked once and kept the failure.
    EXPECT_EQ(workspace->requests, (std::vector<RecordingWorkspace::Request>{
                                       {Kind::icon, "/usr/share/applications/org.example.Zed.desktop"}}));

    // A failure at one location says nothing of another.
    workspace->icons["/opt/zed/org.example.Zed.desktop"] = "zed elsewhere";
    // Failures are kept for an identifier together with its location, so the new location is tried
    // although the identifier alone has just failed.
    EXPECT_STREQ(name(cache.cachedIcon("org.example.Zed", "/opt/zed/org.example.Zed.desktop")), "zed elsewhere");

    ApplicationIconCache other(workspace);
    EXPECT_EQ(other.cachedIcon("org.example.Zed", std::nullopt), nullptr);
    workspace->icons["/usr/share/applications/org.example.Zed.desktop"] = "zed";
    // The icon exists by now, but the failure from two lines above still answers until the
    // workspace announces a change.
    EXPECT_EQ(other.cachedIcon("org.example.Zed", std::nullopt), nullptr);
    workspace->applicationsChanged();
    EXPECT_STREQ(name(other.cachedIcon("org.example.Zed", std::nullopt)), "zed");
    // Four lookups: one by each cache at its first question, and one by each after a change
    // notice. The request with a location of its own added none.
    EXPECT_EQ(workspace->lookups,
              (std::vector<std::string>{"org.example.Zed", "org.example.Zed", "org.example.Zed", "org.example.Zed"}));
}

TEST(ApplicationIconCache, TakesAShippedIconBeforeTheWorkspaceAndMakesItOnce) {
    auto workspace = std::make_shared<RecordingWorkspace>();
    // An installed entry of that identifier does not hide the shipped icon.
    workspace->applications["com.apple.shortcuts"] = "/apps/shortcuts.desktop";
    workspace->icons["/apps/shortcuts.desktop"] = "installed";
    int made = 0;
    bool fails = true;
    // Shipped icons are given as functions, so nothing is read until the icon is asked for.
    // Returning null stands for an unreadable file and passes the question on to the workspace.
    ApplicationIconCache cache(workspace, {{"com.apple.shortcuts", [&]() -> std::shared_ptr<Image> {
                                                ++made;
                                                if (fails) return nullptr;
                                                return std::make_shared<SimImage>("shipped");
                                            }}});
    // A shipped file that cannot be read: the workspace's, not kept either.
    EXPECT_STREQ(name(cache.cachedIcon("com.apple.shortcuts", std::nullopt)), "installed");
    EXPECT_EQ(cache.count(), 1u);
    ApplicationIconCache fresh(workspace, {{"com.apple.shortcuts", [&]() -> std::shared_ptr<Image> {
                                                ++made;
                                                return std::make_shared<SimImage>("shipped");
                                            }}});
    const auto icon = fresh.cachedIcon("com.apple.shortcuts", std::nullopt);
    EXPECT_STREQ(name(icon), "shipped");
    // A shipped image is brought to the same size as one from the workspace.
    EXPECT_EQ(icon->size(), (Image::Size{32, 32}));
    EXPECT_EQ(fresh.cachedIcon("com.apple.shortcuts", "/apps/shortcuts.desktop"), icon);
    // One call for each cache: the first failed, the second succeeded, and asking the second cache
    // again did not call its function.
    EXPECT_EQ(made, 2);
    // The only lookup belongs to the first cache, after its shipped icon had failed. The second
    // did not need the workspace.
    EXPECT_EQ(workspace->lookups, (std::vector<std::string>{"com.apple.shortcuts"}));
}

TEST(ApplicationIcon, TheProcessWideCacheHasNoIconsUntilItIsInstalled) {
    // Asking before the installation gives no icon, and that answer must not stick: the same
    // identifier is found once a workspace is installed.
    EXPECT_EQ(ApplicationIcon::cachedIcon("org.example.Mail"), nullptr);
    auto workspace = std::make_shared<RecordingWorkspace>();
    workspace->applications["org.example.Mail"] = "/apps/mail.desktop";
    workspace->icons["/apps/mail.desktop"] = "mail";
    ApplicationIcon::install(workspace);
    const auto icon = ApplicationIcon::cachedIcon("org.example.Mail");
    EXPECT_STREQ(name(icon), "mail");
    EXPECT_EQ(ApplicationIcon::cachedIcon("org.example.Mail", "/elsewhere.desktop"), icon);
    // The cache outlives this test, so the workspace is taken out again for whatever runs later in
    // the same process.
    ApplicationIcon::install(nullptr);
}

} // namespace
} // namespace lorvo
