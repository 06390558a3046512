#include "ui/window/CAboutDlg.h"

#include "ui/window/Artwork.h"
#include "ui_100-about.h"

namespace tunovex {

CAboutDlg::CAboutDlg(QWidget* parent, CHyperLink::Opener opener)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutDialog>()) {
    ui_->setupUi(this);
    ui_->icon->setPixmap(Artwork::WindowIconImage());
    link_ = new CHyperLink(QString::fromLatin1(kMakerWebSite), this, std::move(opener));
    // The layout hands back the placeholder's item; it is ours to delete.
    delete ui_->textLayout->replaceWidget(ui_->linkPlaceholder, link_);
    delete ui_->linkPlaceholder;
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace tunovex
