#pragma once

#include <QLabel>

#include <functional>

namespace tunovex {

// A static text that works as a link: underlined, blue until visited and purple after; a click
// opens the address with the desktop (the text itself when no address is set). A failed open
// beeps and leaves it unvisited.
class CHyperLink : public QLabel {
public:
    using Opener = std::function<bool(const QString& address)>;

    explicit CHyperLink(const QString& text, QWidget* parent = nullptr, Opener opener = {});

    void SetAddress(const QString& address) { address_ = address; }
    bool visited() const { return visited_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyColour();

    QString address_;
    bool visited_ = false;
    Opener opener_;
};

}  // namespace tunovex
