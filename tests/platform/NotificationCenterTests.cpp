/*
 * Checks which observers a post reaches, in what order, and that an observer can be removed even
 * during delivery.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversByNameAndObject) {
    NotificationCenter center;
    int sender = 0, other = 0;
    std::vector<std::string> seen;
    auto byName = center.addObserver("Changed", [&](const Notification &n) {
        seen.push_back("name:" + std::any_cast<std::string>(n.userInfo.at("what")));
    });
    center.addObserver(
        "Changed", [&](const Notification &) { seen.push_back("sender"); }, &sender);
    // An empty name matches notifications of any name, and leaving out the object matches any
    // sender.
    center.addObserver("", [&](const Notification &n) { seen.push_back("all:" + n.name); });

    center.postNotificationName("Changed", &sender, {{"what", std::string("a")}});
    center.postNotificationName("Changed", &other, {{"what", std::string("b")}});
    center.postNotificationName("Other", &sender);
    // This observer must go before the next post, which carries no userInfo: its at("what") would
    // throw.
    center.removeObserver(byName);
    center.postNotificationName("Changed", &other);
    EXPECT_EQ(seen, (std::vector<std::string>{"name:a", "sender", "all:Changed", "name:b", "all:Changed", "all:Other",
                                              "all:Changed"}));
}

TEST(NotificationCenter, ObserverMayRemoveItselfWhileCalled) {
    NotificationCenter center;
    int calls = 0;
    NotificationCenter::Token token = 0;
    // The lambda holds token by reference, so it sees the value assigned after addObserver
    // returns.
    token = center.addObserver("X", [&](const Notification &) {
        ++calls;
        center.removeObserver(token);
    });
    center.postNotificationName("X", nullptr);
    center.postNotificationName("X", nullptr);
    EXPECT_EQ(calls, 1);
}
