#pragma once

#include <QDialog>

#include <memory>

#include "ui/window/CHyperLink.h"

namespace Ui {
class AboutDialog;
}

namespace tunovex {

// The About box: the program's icon, its version and a link to the maker's web site.
class CAboutDlg : public QDialog {
public:
    static constexpr int kDialogId = 100;

    explicit CAboutDlg(QWidget* parent = nullptr, CHyperLink::Opener opener = {});
    ~CAboutDlg() override;

    CHyperLink* link() const { return link_; }

private:
    std::unique_ptr<Ui::AboutDialog> ui_;
    CHyperLink* link_ = nullptr;
};

}  // namespace tunovex
