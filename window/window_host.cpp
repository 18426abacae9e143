#include "window/window_host.h"

#include <memory>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QSocketNotifier>
#include <QStringDecoder>

#include "window/funcs.h"

namespace q470 {

namespace {

// A box shown during a job gets the normal pointer back while it is up.
class ArrowWhileBoxIsUp {
 public:
  explicit ArrowWhileBoxIsUp(bool busy) : busy_(busy) {
    if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~ArrowWhileBoxIsUp() {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  ArrowWhileBoxIsUp(const ArrowWhileBoxIsUp&) = delete;
  ArrowWhileBoxIsUp& operator=(const ArrowWhileBoxIsUp&) = delete;

 private:
  bool busy_;
};

}  // namespace

QString UiText(const std::string& text) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

WindowHost::~WindowHost() { SetBusyCursor(false); }

void WindowHost::SetStatus(const std::string& text) {
  if (StatusLabel != nullptr) StatusLabel->setText(UiText(text));
}

void WindowHost::SetBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool WindowHost::Confirm(const std::string& text) {
  ArrowWhileBoxIsUp arrow(busy_);
  return Funcs::Confirm(UiText(text), window_);
}

void WindowHost::ErrorBox(const std::string& text) {
  ArrowWhileBoxIsUp arrow(busy_);
  Funcs::ShowError(UiText(text), window_);
}

void WindowHost::InfoBox(const std::string& text) {
  ArrowWhileBoxIsUp arrow(busy_);
  Funcs::ShowInfo(UiText(text), window_);
}

void WindowHost::ProcessMessages(int portFd) {
  // The notifier lives for this one wait and fires at most once: a port
  // that has hung up stays "readable" for ever, and the link ends its wait
  // on that itself, so a second firing would only make the loop spin.
  std::unique_ptr<QSocketNotifier> notifier;
  if (portFd >= 0) {
    notifier = std::make_unique<QSocketNotifier>(portFd, QSocketNotifier::Read);
    QSocketNotifier* n = notifier.get();
    QObject::connect(n, &QSocketNotifier::activated, n, [n] { n->setEnabled(false); });
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace q470
