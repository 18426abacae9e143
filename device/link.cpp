#include "device/link.h"

#include "device/byte_trace.h"
#include "device/open_failure.h"
#include "base/host.h"

namespace q470 {

namespace {

constexpr std::uint8_t kEndMark = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr int kReplyTicks = 10;
// Reads of the port that dropping unasked bytes makes at most before a
// request (a terminal hands out one line a read): a device that streams
// without end cannot hold the request back for ever.
constexpr int kMaxDropReads = 16;

// The trace's word for a request that got no complete reply.
std::string FailureNote(AnswerEnd end) {
  switch (end) {
    case AnswerEnd::TooLong:
      return "reply too long (over " + std::to_string(kMaxReplyBytes) + " bytes without CR)";
    case AnswerEnd::LineLost: return "line lost (hang-up)";
    case AnswerEnd::TimedOut: return "no answer";
    case AnswerEnd::Complete:
    case AnswerEnd::NotSent: break;
  }
  return std::string();
}

}  // namespace

DeviceLink::DeviceLink(Host& host, PortFinder findPort)
    : host_(host), findPort_(std::move(findPort)) {}

LinkOpening DeviceLink::OpenLink() {
  if (Serial.Ready) return {failed_ ? OpenEnd::NotOpened : OpenEnd::Opened, std::string()};

  lastLookup_ = findPort_ ? findPort_() : PortLookup{};
  PortNumber = lastLookup_.Number;
  unaskedBytes_ = 0;
  if (PortNumber == 0) {
    failed_ = true;
    return {OpenEnd::NoPort, NoPortReason(lastLookup_)};
  }

  Serial.Port = PortNumber;
  Serial.DevicePath = lastLookup_.DevicePath;
  Serial.Baud = LineSpeed;
  Serial.NoErrorChar = true;
  failed_ = false;
  const std::string device = Serial.DeviceName();
  if (trace_ != nullptr) trace_->Note("open " + device);

  const OpenResult opened = Serial.Open();
  if (!opened.Opened()) {
    failed_ = true;
    const std::optional<PortHolder> holder =
        opened.Failure == OpenFailure::Busy ? FindPortHolder(device) : std::nullopt;
    if (trace_ != nullptr) {
      trace_->Note("cannot open " + device + ": error " + std::to_string(opened.SystemError) +
                   ", " + TSerial::SystemErrorText(opened.SystemError));
      if (holder) {
        trace_->Note("held by " + holder->Program + " (process " +
                     std::to_string(holder->ProcessId) + ")");
      }
    }
    return {OpenEnd::NotOpened,
            OpenFailureReason(opened.Failure, device, lastLookup_.Source, holder)};
  }
  if (!Serial.Configure()) {
    // Release the port at once, or it would stay claimed until the program
    // ends and every later job would fail with "KT470 nicht gefunden".
    Serial.Close();
    failed_ = true;
    if (trace_ != nullptr) trace_->Note("line settings refused by " + device);
    return {OpenEnd::NotConfigured, std::string()};
  }
  // The KT470 answers whether or not the driver sets them (many adapters
  // lack the lines): a refusal goes only into the trace, for support.
  const bool dtrSet = Serial.SetDtr(true);
  const bool rtsSet = Serial.SetRts(true);
  if (trace_ != nullptr && !dtrSet) trace_->Note("DTR refused by " + device);
  if (trace_ != nullptr && !rtsSet) trace_->Note("RTS refused by " + device);
  return {};
}

void DeviceLink::CloseLink() {
  if (trace_ != nullptr && Serial.Ready) trace_->Note("close");
  Serial.Close();
  // Nothing of this connection is handed to the next one.
  receivedAt_ = receivedEnd_ = 0;
}

void DeviceLink::Note(const std::string& text) {
  if (trace_ != nullptr) trace_->Note(text);
}

void DeviceLink::DropUnasked() {
  std::size_t dropped = 0;
  std::size_t unasked = 0;
  const auto drop = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (trace_ != nullptr) trace_->Received(received_[i]);
      if (received_[i] != kLineFeed) ++unasked;
    }
    dropped += to - from;
  };
  drop(receivedAt_, receivedEnd_);
  receivedAt_ = receivedEnd_ = 0;
  for (int reads = 0; reads < kMaxDropReads; ++reads) {
    const std::size_t got = Serial.Read(received_.data(), received_.size());
    if (got == 0) break;
    drop(0, got);
  }
  unaskedBytes_ += unasked;
  if (trace_ != nullptr && unasked > 0) {
    trace_->Note("dropped " + std::to_string(dropped) + " bytes that came before the request");
  }
}

bool DeviceLink::NextByte(std::uint8_t& b, bool& mayRead) {
  if (receivedAt_ == receivedEnd_) {
    if (!mayRead) return false;
    mayRead = false;
    receivedAt_ = 0;
    // Once the wait is over, a reply cut off before its CR is read as well.
    receivedEnd_ = waitTicks_ == 0 ? Serial.ReadArrived(received_.data(), received_.size())
                                   : Serial.Read(received_.data(), received_.size());
    if (receivedEnd_ == 0) return false;
  }
  b = received_[receivedAt_++];
  if (trace_ != nullptr) trace_->Received(b);
  return true;
}

void DeviceLink::PurgeInput() {
  if (failed_) return;
  waitTicks_ = 1;
  while (waitTicks_ > 0) {
    host_.ProcessMessages(Serial.PollFd());
    bool mayRead = true;
    std::uint8_t dropped;
    while (NextByte(dropped, mayRead)) {
    }
    // A hung-up line would wake every wait at once: leave it to the next
    // request to report.
    if (Serial.LineLost()) break;
  }
  if (trace_ != nullptr) trace_->Flush();
}

Answer DeviceLink::SendRequest(const std::string& command) {
  Answer answer;
  if (failed_) return answer;

  // A line that arrived before its request (a reply after its time-out, a
  // line nobody asked for) is never the answer to it.
  DropUnasked();

  // The command and its end mark in one write. A write that failed needs
  // no word of its own: the device cannot answer what it did not get, and
  // the answer says whether the line was lost or the time ran out.
  std::string request = command;
  request += static_cast<char>(kEndMark);
  (void)Serial.Write(request.data(), request.size());
  if (trace_ != nullptr) {
    for (const char c : request) trace_->Sent(static_cast<std::uint8_t>(c));
  }

  std::string& reply = answer.Text;
  waitTicks_ = kReplyTicks;
  // Bytes left from before first; the port is read when it wakes the wait
  // (a read right after the write would find nothing yet).
  bool mayRead = false;
  bool ended = false;
  bool tooLong = false;
  for (;;) {
    std::uint8_t b;
    while (NextByte(b, mayRead)) {
      if (b == kEndMark) {
        ended = true;
        break;
      }
      // A device that ends its replies with CR LF leaves the LF in front of
      // the next reply; it is no part of that reply.
      if (b == kLineFeed && reply.empty()) continue;
      if (reply.size() == kMaxReplyBytes) {
        tooLong = true;
        break;
      }
      reply += static_cast<char>(b);
    }
    if (ended || tooLong) break;
    // An unplugged device will never answer: give up now instead of
    // waiting out the time-out on a line that wakes every wait at once.
    if (Serial.LineLost()) break;
    // Checked only after the read above: the ticks may have run out while
    // a slow event loop (a dialog, say) kept the reply waiting in the queue,
    // and a reply that arrived in time is an answer.
    if (waitTicks_ == 0) break;
    host_.ProcessMessages(Serial.PollFd());
    mayRead = true;
  }

  answer.End = ended               ? AnswerEnd::Complete
               : tooLong           ? AnswerEnd::TooLong
               : Serial.LineLost() ? AnswerEnd::LineLost
                                   : AnswerEnd::TimedOut;
  if (!answer.Complete()) {
    failed_ = true;
    if (trace_ != nullptr) trace_->Note(FailureNote(answer.End));
  } else if (trace_ != nullptr) {
    trace_->Flush();
  }
  return answer;
}

std::string NextField(const std::string& text, int& position) {
  std::string field;
  const int length = static_cast<int>(text.size());
  if (position < 1) position = 1;
  while (position <= length && text[position - 1] != ';') {
    field += text[position - 1];
    ++position;
  }
  ++position;
  return field;
}

}  // namespace q470
