#pragma once

#include <QWidget>

namespace classes {

// The hint `info`: an information icon and what to do after changing the options.
class Info : public QWidget {
    Q_OBJECT
public:
    explicit Info(QWidget* parent = nullptr);
};

} // namespace classes
