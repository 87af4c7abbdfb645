#pragma once

#include "kit/base/KQViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <QPointer>

// "关于我们": the app's name and installed version, and the upload of the operation log,
// which the salesperson confirms first; the logger shows the upload's progress and outcome.
class AboutUsViewController : public KQViewController {
    Q_OBJECT
public:
    static const QString kUploadTitle;
    static const QString kUploadMessage;

    explicit AboutUsViewController(QObject* parent = nullptr);

    // "V" and the short version, without the build number.
    static QString versionText(const QString& shortVersion);

    Label* LocalVersionLabel() const { return LocalVersionLabel_; }
    Button* uploadButton() const { return uploadButton_; }

    void uploadLogs();

protected:
    void viewDidLoad() override;

private:
    QPointer<Label> LocalVersionLabel_;
    QPointer<Button> uploadButton_;
};
