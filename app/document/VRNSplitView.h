#pragma once

#include <QSplitter>

#include <functional>

// A splitter whose first divider is held to a position rule: a drag lands where the rule puts it.
class VRNSplitView : public QSplitter {
    Q_OBJECT
public:
    using Rule = std::function<int(int proposed)>;
    explicit VRNSplitView(QWidget *parent = nullptr);
    void setPositionRule(Rule rule) { _rule = std::move(rule); }

private:
    Rule _rule;
    bool _moving = false;
};
