// The request layer against kt470-sim on a pseudo-terminal: replies and
// their end marks, the time-out and what follows it, a device that is
// unplugged, and the ways opening the link fails.
#include "device/link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "device/byte_trace.h"
#include "fetch/job_link.h"
#include "support/other_user.h"
#include "support/port_holder_process.h"
#include "support/pty_pair.h"
#include "support/recording_host.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

const std::string kIdent = "KT470 V2.10 SN 12345";

class LinkOnSim : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.onTick = [this] {
      if (link_) link_->Tick();
    };
  }
  void TearDown() override {
    link_.reset();
    sim_.reset();
  }

  // Starts the device and opens the link to it.
  void Connect(std::vector<std::string> simArgs = {}, const std::string& memory = "") {
    const fs::path file = dir_ / "memory.txt";
    std::ofstream(file, std::ios::binary)
        << (memory.empty() ? "R004 " + kIdent + "\nR212\nfuel 10;Erdgas E\n" : memory);
    sim_ = std::make_unique<test::SimProcess>(file.string(), std::move(simArgs));
    UsePort({1, sim_->DevicePath(), false});
    ASSERT_TRUE(link_->OpenLink().Opened());
    ASSERT_TRUE(link_->Serial.Ready);
  }

  void UsePort(PortLookup lookup) {
    link_ = std::make_unique<DeviceLink>(host_, [this, lookup] {
      ++lookups_;
      return lookup;
    });
  }

  // Sends and expects a reply without any box.
  std::string Ask(const std::string& command) {
    const Answer answer = link_->SendRequest(command);
    EXPECT_TRUE(answer.Complete()) << command;
    EXPECT_FALSE(link_->Failed()) << command;
    return answer.Text;
  }

  // The link tells the user nothing itself: the words are the job's.
  bool NoBox() const { return host_.boxes.empty(); }

  const test::TempFolder folder_{"link"};
  const fs::path dir_ = folder_.Root();
  test::RecordingHost host_;
  std::unique_ptr<test::SimProcess> sim_;
  std::unique_ptr<DeviceLink> link_;
  int lookups_ = 0;
};

TEST_F(LinkOnSim, RepliesArriveWithoutTheirEndMark) {
  Connect();
  const struct {
    const char* command;
    std::string reply;
  } cases[] = {
      {"R004", kIdent},
      {"R212", ""},    // the end mark alone: an empty reply, no failure
      {"X999", "\\"},  // a refusal is a complete reply too
      {"R40101", "01;10;Erdgas E"},
  };
  std::vector<std::string> sent;
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(c.command), c.reply) << c.command;
    sent.push_back(c.command);
  }
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(sim_->Log(), sent);
}

TEST_F(LinkOnSim, LineFeedAndNulInsideAReplyBelongToIt) {
  Connect({"--stray", "R002:X\n"}, "R004 A" + std::string(1, '\0') + "B\n");
  EXPECT_EQ(Ask("R004"), std::string("A\0B", 3));
  EXPECT_EQ(Ask("R002"), "X\nOK");
}

// A device that ends its replies with CR LF, or a stray LF on the line:
// line feeds before a reply's first byte are not part of it.
TEST_F(LinkOnSim, LineFeedsBeforeAReplyAreDropped) {
  Connect({"--crlf", "--stray", "R212:\n\n"});
  EXPECT_EQ(Ask("R004"), kIdent);
  EXPECT_EQ(Ask("R002"), "OK");
  EXPECT_EQ(Ask("R212"), "");  // an empty reply stays empty
  EXPECT_EQ(Ask("X999"), "\\");
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(link_->UnaskedBytes(), 0u) << "a line feed is no line nobody asked for";
}

// A line the device sends before the reply is taken as the reply, but the
// reply behind it is dropped before the next request instead of answering
// it: one stray line cannot shift every later reply. The trace says so.
TEST_F(LinkOnSim, ALineBeforeItsRequestIsNeverItsAnswer) {
  Connect({"--stray", "R002:junk\r"});
  const fs::path file = dir_ / "trace.txt";
  {
    ByteTrace trace(file.string());
    link_->SetTrace(&trace);
    EXPECT_EQ(Ask("R004"), kIdent);
    EXPECT_EQ(Ask("R002"), "junk");
    EXPECT_EQ(link_->UnaskedBytes(), 0u);
    EXPECT_EQ(Ask("R212"), "");
    EXPECT_EQ(Ask("R40101"), "01;10;Erdgas E");
    link_->SetTrace(nullptr);
  }
  EXPECT_EQ(link_->UnaskedBytes(), 3u);  // "OK" and its CR
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" RX  4F 4B 0D "), std::string::npos) << text;
  EXPECT_NE(text.find("--  dropped 3 bytes that came before the request"), std::string::npos)
      << text;
  EXPECT_TRUE(host_.boxes.empty());
}

// The time-out is ten ticks of 100 ms: a reply after 800 ms is an answer,
// one after 1200 ms is not (and the next request sends nothing).
TEST_F(LinkOnSim, ReplyLateButInsideTheTimeOutIsAnAnswer) {
  for (const int ms : {30, 800}) {
    Connect({"--late", "R004:" + std::to_string(ms)});
    EXPECT_EQ(Ask("R004"), kIdent) << ms << " ms";
    EXPECT_TRUE(host_.boxes.empty()) << ms << " ms";
  }
}

// The ticks ran out while nothing read the port (a dialog's own event loop,
// say), but the reply had arrived in time: it is read, not lost.
TEST_F(LinkOnSim, ReplyWaitingWhenTheTicksRanOutIsStillRead) {
  Connect({"--late", "R004:300"});  // a tick comes before the reply
  bool stalled = false;
  host_.onTick = [this, &stalled] {
    if (!stalled) {
      stalled = true;
      // The whole time-out passes in one stall, with the reply waiting.
      for (int tick = 0; tick < 40 && !link_->Serial.HasInput(); ++tick) ::usleep(50000);
      while (link_->TicksLeft() > 0) link_->Tick();
    }
  };
  EXPECT_EQ(Ask("R004"), kIdent);
  EXPECT_TRUE(stalled);
  EXPECT_TRUE(host_.boxes.empty());
}

// The port wakes the link once a reply's CR has arrived; a reply that
// never gets its CR is still read when the time-out comes, as what arrived
// (it is what ZIVID.txt gets after a failed "R212"). The test plays the
// device.
TEST_F(LinkOnSim, ReplyCutOffByTheTimeOutIsWhatArrived) {
  test::PtyPair pty;
  UsePort({1, pty.SlavePath(), false});
  ASSERT_TRUE(link_->OpenLink().Opened());
  int ticks = 0;
  host_.onTick = [this, &pty, &ticks] {
    if (++ticks == 2) pty.Send(std::string("ZIV-KT\n470\0-", 13));
    link_->Tick();
  };
  const Answer cut = link_->SendRequest("R212");
  EXPECT_FALSE(cut.Complete());
  EXPECT_EQ(cut.Text, std::string("ZIV-KT\n470\0-", 13));
  EXPECT_EQ(link_->TicksLeft(), 0);
  EXPECT_TRUE(NoBox());
  EXPECT_EQ(pty.Received(), "R212\r");
}

// What the device sent unasked before the job is dropped, a line without
// its CR too: the first reply is the device's answer alone.
TEST_F(LinkOnSim, PurgeDropsUnaskedBytesWithAndWithoutTheirCr) {
  test::PtyPair pty;
  UsePort({1, pty.SlavePath(), false});
  ASSERT_TRUE(link_->OpenLink().Opened());
  pty.Send("OLD\rHALF A LI");
  link_->PurgeInput();
  bool answered = false;
  host_.onTick = [this, &pty, &answered] {
    if (!answered && pty.Received() == "R004\r") {
      answered = true;
      pty.Send(kIdent + "\r");
    }
    link_->Tick();
  };
  EXPECT_EQ(Ask("R004"), kIdent);
  EXPECT_TRUE(host_.boxes.empty());
}

// The terminal keeps at most 4095 bytes of a line. A reply longer than
// that must not reach the link as a short complete reply: either the
// request fails or the reply stays longer than the link's 2048-byte limit.
TEST_F(LinkOnSim, ReplyLongerThanTheLineBufferIsNoShortReply) {
  const std::string longReply = "A" + std::string(6000, 'x');
  Connect({}, "R004 " + longReply + "\nR212\n");
  const Answer answer = link_->SendRequest("R004");
  EXPECT_TRUE(!answer.Complete() || answer.Text.size() > 2048) << answer.Text.size();
  EXPECT_EQ(answer.Text.substr(0, 4), "Axxx");
}

// A pseudo-terminal ignores the speed, but the simulator sees the settings
// the link makes and, like the device on a line set up otherwise, answers
// nothing: a link at the wrong speed fails here as against a real KT470.
// (A pseudo-terminal keeps 8 data bits without parity whatever is asked, so
// the link reports those changes as refused settings instead.)
TEST_F(LinkOnSim, TheDeviceAnswersOnlyAtItsOwnLineSettings) {
  using Change = void (*)(DeviceLink&);
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"19200 baud", [](DeviceLink& l) { l.LineSpeed = 19200; }},
      {"4800 baud", [](DeviceLink& l) { l.LineSpeed = 4800; }},
      {"two stop bits", [](DeviceLink& l) { l.Serial.StopBits = StopBits::Two; }},
      {"RTS/CTS", [](DeviceLink& l) { l.Serial.Handshake = Handshake::RtsCts; }},
      {"XON/XOFF", [](DeviceLink& l) { l.Serial.Handshake = Handshake::XonXoff; }},
  };
  const fs::path file = dir_ / "memory.txt";
  std::ofstream(file, std::ios::binary) << "R004 " + kIdent + "\n";
  for (const auto& c : cases) {
    host_.boxes.clear();
    sim_ = std::make_unique<test::SimProcess>(file.string());
    UsePort({1, sim_->DevicePath(), false});
    c.change(*link_);
    ASSERT_TRUE(link_->OpenLink().Opened()) << c.what;
    EXPECT_FALSE(link_->SendRequest("R004").Complete()) << c.what;
    EXPECT_TRUE(NoBox()) << c.what;
    EXPECT_TRUE(sim_->Log().empty()) << c.what << ": the device took a request";
    link_->CloseLink();
  }
  // The link's own settings: 9600 baud 8N1 without flow control.
  Connect();
  EXPECT_EQ(Ask("R004"), kIdent);
}

TEST_F(LinkOnSim, LateReplyTimesOutAndLaterRequestsSendNothing) {
  Connect({"--late", "R004:1200"});
  const Answer late = link_->SendRequest("R004");
  EXPECT_FALSE(late.Complete());
  EXPECT_TRUE(link_->Failed());
  EXPECT_EQ(link_->TicksLeft(), 0);
  EXPECT_EQ(late.Text, "");
  EXPECT_EQ(late.End, AnswerEnd::TimedOut);
  EXPECT_TRUE(NoBox());

  for (const char* command : {"R002", "R212"}) {
    const Answer later = link_->SendRequest(command);
    EXPECT_FALSE(later.Complete());
    EXPECT_EQ(later.Text, "");
    EXPECT_TRUE(link_->Failed());
  }
  link_->PurgeInput();
  EXPECT_TRUE(NoBox());

  // Once the late reply is on its way, the device has seen everything sent
  // before it: nothing but the first request.
  for (int tick = 0; tick < 40 && !link_->Serial.HasInput(); ++tick) {
    host_.ProcessMessages(link_->Serial.PollFd());
  }
  EXPECT_TRUE(link_->Serial.HasInput());
  EXPECT_EQ(sim_->Log(), std::vector<std::string>{"R004"});
}

// A request without its reply says why, and the trace notes the same once;
// the requests after it are not sent, and say so without a note.
TEST_F(LinkOnSim, AFailedRequestSaysWhyAndTheTraceNotesIt) {
  const struct {
    std::vector<std::string> simArgs;
    AnswerEnd end;
    std::string note;
  } cases[] = {
      {{"--late", "R004:1200"}, AnswerEnd::TimedOut, "--  no answer\n"},
      {{"--no-answer", "R004"}, AnswerEnd::TimedOut, "--  no answer\n"},
      {{"--hangup-mid", "R004"}, AnswerEnd::LineLost, "--  line lost (hang-up)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.simArgs[0]);
    host_.boxes.clear();
    Connect(c.simArgs);
    const fs::path file = dir_ / "trace.txt";
    {
      ByteTrace trace(file.string());
      link_->SetTrace(&trace);
      EXPECT_EQ(link_->SendRequest("R004").End, c.end);
      EXPECT_EQ(link_->SendRequest("R002").End, AnswerEnd::NotSent);
      link_->SetTrace(nullptr);
    }
    link_->CloseLink();
    EXPECT_TRUE(NoBox());
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t note = text.find(c.note);
    EXPECT_NE(note, std::string::npos) << text;
    EXPECT_EQ(text.find("--  ", note + 1), std::string::npos) << "one note only: " << text;
    EXPECT_EQ(text.find("52 30 30 32"), std::string::npos) << "R002 was sent: " << text;
  }
}

TEST_F(LinkOnSim, NextJobOpensAgainAndClearsTheFlag) {
  Connect({"--no-answer", "R004"});
  ASSERT_FALSE(link_->SendRequest("R004").Complete());
  ASSERT_TRUE(link_->Failed());
  link_->CloseLink();
  EXPECT_FALSE(link_->Serial.Ready);

  EXPECT_TRUE(link_->OpenLink().Opened());
  EXPECT_FALSE(link_->Failed());
  EXPECT_EQ(Ask("R002"), "OK");
  EXPECT_EQ(sim_->Log(), (std::vector<std::string>{"R004", "R002"}));
  EXPECT_EQ(lookups_, 2);  // the port is looked up for every job
}

// A job's link that has failed stays failed until it is closed: opening it
// again in the same job neither looks the port up nor clears the failure.
TEST_F(LinkOnSim, OpenLinkWhileReadyChangesNothing) {
  Connect({"--no-answer", "R004"});
  ASSERT_FALSE(link_->SendRequest("R004").Complete());
  const auto handle = link_->Serial.Handle;
  EXPECT_FALSE(link_->OpenLink().Opened());
  EXPECT_EQ(lookups_, 1);
  EXPECT_TRUE(link_->Failed());
  EXPECT_EQ(link_->Serial.Handle, handle);
  EXPECT_TRUE(NoBox());
}

// Unplugged in the middle of a reply: no waiting out the time-out, no
// spinning on the dead line.
TEST_F(LinkOnSim, HangUpInTheMiddleOfAReplyEndsTheWaitAtOnce) {
  Connect({"--hangup-mid", "R004"});
  const Answer cut = link_->SendRequest("R004");
  EXPECT_FALSE(cut.Complete());
  EXPECT_TRUE(link_->Failed());
  EXPECT_GT(link_->TicksLeft(), 0);
  EXPECT_TRUE(link_->Serial.LineLost());
  EXPECT_EQ(kIdent.compare(0, cut.Text.size(), cut.Text), 0) << cut.Text;
  EXPECT_TRUE(NoBox());

  EXPECT_FALSE(link_->SendRequest("R002").Complete());
  EXPECT_TRUE(NoBox());
  link_->CloseLink();
  EXPECT_FALSE(link_->Serial.Ready);
}

TEST_F(LinkOnSim, HangUpBetweenRequestsFailsTheNextOne) {
  Connect({"--hangup-after", "1"});
  EXPECT_EQ(Ask("R004"), kIdent);
  EXPECT_FALSE(link_->SendRequest("R002").Complete());
  EXPECT_TRUE(link_->Failed());
  EXPECT_GT(link_->TicksLeft(), 0);
  EXPECT_TRUE(NoBox());
}

TEST_F(LinkOnSim, UnpluggedBeforeTheJobStartsFailsItsFirstRequest) {
  test::PtyPair pty;
  UsePort({1, pty.SlavePath(), false});
  ASSERT_TRUE(link_->OpenLink().Opened());
  pty.HangUp();
  link_->PurgeInput();  // returns on the dead line, leaving the report to the request
  EXPECT_FALSE(link_->Failed());
  EXPECT_FALSE(link_->SendRequest("R004").Complete());
  EXPECT_TRUE(link_->Failed());
  EXPECT_GT(link_->TicksLeft(), 0);
  EXPECT_TRUE(NoBox());
}

// An adapter whose reads fail with EIO (pulled out, its terminal not yet
// hung up): the request fails as a lost line at once, without waiting out
// the time-out and without a second try.
TEST_F(LinkOnSim, AReadThatFailsWithEioIsALostLineAtOnce) {
  UsePort({});
  // The link's port, opened on it by hand (see pty_pair.h) and set up (no
  // echo of the request).
  link_->Serial.Handle = test::DescriptorWhoseReadsFailWithEio();
  ASSERT_GE(link_->Serial.Handle, 3);
  ASSERT_TRUE(link_->Serial.Configure());
  int waits = 0;
  host_.onTick = [this, &waits] {
    ++waits;
    link_->Tick();
  };
  const Answer lost = link_->SendRequest("R004");
  EXPECT_EQ(lost.End, AnswerEnd::LineLost);
  EXPECT_EQ(link_->TicksLeft(), 10);
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(NoBox());
}

// A message loop busy for longer than a tick delivers two ticks between two
// looks at the port (here from the second tick on: one, then pairs, so that
// the count steps over its end): the time-out still ends the wait.
TEST_F(LinkOnSim, TwoTicksBetweenTwoLooksStillEndTheWait) {
  test::PtyPair silent;
  UsePort({1, silent.SlavePath(), false});
  ASSERT_TRUE(link_->OpenLink().Opened());
  int ticks = 0;
  host_.onTick = [this, &ticks] {
    if (++ticks > 40) throw std::runtime_error("the wait never ends");
    link_->Tick();
    if (ticks > 1) {
      ++ticks;
      link_->Tick();
    }
  };
  Answer answer;
  EXPECT_NO_THROW(answer = link_->SendRequest("R004"));
  EXPECT_EQ(answer.End, AnswerEnd::TimedOut);
  EXPECT_EQ(ticks, 11) << "1 + 5 pairs: the tenth tick came in the last pair";
  EXPECT_EQ(link_->TicksLeft(), 0);
  EXPECT_TRUE(NoBox());
}

TEST_F(LinkOnSim, TraceHoldsEveryByteBothWays) {
  Connect({"--crlf"});
  const fs::path file = dir_ / "trace.txt";
  {
    ByteTrace trace(file.string());
    link_->SetTrace(&trace);
    Ask("R004");
    link_->SetTrace(nullptr);
  }
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" TX  52 30 30 34 0D "), std::string::npos) << text;
  // Sixteen bytes a line; the LF after the end mark was not read, so it is
  // not in the trace.
  EXPECT_NE(text.find(" RX  4B 54 34 37 30 "), std::string::npos) << text;
  EXPECT_NE(text.find("  KT470 V2.10 SN 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" RX  32 33 34 35 0D "), std::string::npos) << text;
  EXPECT_EQ(text.find(" 0A "), std::string::npos) << text;
}

// A device that streams without ending its reply must not fill the memory:
// the longest reply accepted is kMaxReplyBytes, one byte more fails the
// request as no answer does, without waiting out the time-out.
TEST_F(LinkOnSim, AReplyLongerThanAnyRealOneFailsAtOnce) {
  const struct {
    std::size_t length;
    bool complete;
  } cases[] = {{kMaxReplyBytes, true}, {kMaxReplyBytes + 1, false}, {60000, false}};
  for (const auto& c : cases) {
    host_.boxes.clear();
    test::PtyPair pty;
    UsePort({1, pty.SlavePath(), false});
    ASSERT_TRUE(link_->OpenLink().Opened());
    const fs::path file = dir_ / "trace.txt";
    ByteTrace trace(file.string());
    link_->SetTrace(&trace);
    // The device answers once it has the request: what came before would
    // be dropped as unasked.
    std::thread device([&pty, &c] {
      pty.Receive(5);
      pty.SendWhileHeld(std::string(c.length, 'A') + "\r");
    });
    const Answer answer = link_->SendRequest("R004");
    link_->CloseLink();
    device.join();
    link_->SetTrace(nullptr);
    EXPECT_EQ(answer.Complete(), c.complete) << c.length;
    EXPECT_EQ(answer.End, c.complete ? AnswerEnd::Complete : AnswerEnd::TooLong) << c.length;
    EXPECT_LE(answer.Text.size(), kMaxReplyBytes) << c.length;
    if (c.complete) {
      EXPECT_TRUE(host_.boxes.empty()) << c.length;
      continue;
    }
    // Failed on the byte too many, not by the clock.
    EXPECT_GT(link_->TicksLeft(), 0) << c.length;
    EXPECT_TRUE(NoBox()) << c.length;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("reply too long"), std::string::npos) << text.substr(0, 200);
  }
}

// The link says why it would not open; a job turns that into its box.
class OpenLinkFailure : public LinkOnSim {
 protected:
  bool Open() {
    FirstFailure failure(host_);
    JobLink job(*link_, failure);
    const bool opened = job.Open();
    outcome_ = failure.Result();
    return opened;
  }
  void ExpectFailedWith(const std::string& box) {
    EXPECT_TRUE(link_->Failed());
    EXPECT_FALSE(link_->Serial.Ready);
    EXPECT_EQ(host_.boxes, std::vector<std::string>{"Fehler: " + box});
    EXPECT_EQ(outcome_.Status, ExitStatus::LinkFailed);
  }
  Outcome outcome_;
};

TEST_F(OpenLinkFailure, AdapterNotRegistered) {
  UsePort({0, "", false});
  EXPECT_FALSE(Open());
  ExpectFailedWith(
      "KT470 USB Treiber nicht installiert !\nDas KT470 ist nicht angeschlossen. Bitte den "
      "USB-Adapter des KT470 am Computer einstecken.");
}

// The box names the path and where it came from.
TEST_F(OpenLinkFailure, PortNotThere) {
  const std::string path = (dir_ / "no-such-tty").string();
  const struct {
    PortSource source;
    std::string reason;
  } cases[] = {
      {PortSource::Lookup, "Der USB-Adapter ist nicht angeschlossen (" + path + " gibt es nicht)."},
      {PortSource::Option, "Die Schnittstelle " + path + " gibt es nicht (angegeben mit --port)."},
      {PortSource::Variable,
       "Die Schnittstelle " + path +
           " gibt es nicht (angegeben in der Umgebungsvariablen KT470_PORT)."},
  };
  for (const auto& c : cases) {
    host_.boxes.clear();
    PortLookup lookup{3, path, false};
    lookup.Source = c.source;
    UsePort(lookup);
    EXPECT_FALSE(Open());
    ExpectFailedWith("KT470 nicht gefunden\n" + c.reason);
  }
}

TEST_F(OpenLinkFailure, PortInUseByAnotherProgramNamesIt) {
  test::PtyPair pty;
  test::PortHolderProcess other(pty.SlavePath(), "minicom");
  ASSERT_TRUE(other.Holds());
  UsePort({1, pty.SlavePath(), false});
  EXPECT_FALSE(Open());
  ExpectFailedWith("KT470 nicht gefunden\nDie Schnittstelle " + pty.SlavePath() +
                   " ist von einem anderen Programm belegt: minicom (Prozess " +
                   std::to_string(other.Pid()) + ").");
}

// Held by this very process, as a second window of the program would hold
// it: whoever holds it, the box says the port is taken.
TEST_F(OpenLinkFailure, PortInUseByAnotherProgram) {
  test::PtyPair pty;
  TSerial other;
  other.DevicePath = pty.SlavePath();
  ASSERT_TRUE(other.Open().Opened());
  UsePort({1, pty.SlavePath(), false});
  EXPECT_FALSE(Open());
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].rfind("Fehler: KT470 nicht gefunden\nDie Schnittstelle " +
                                     pty.SlavePath() + " ist von einem anderen Programm belegt",
                                 0),
            0u)
      << host_.boxes[0];
  other.Close();
}

TEST_F(OpenLinkFailure, PortWithoutPermissionNamesTheFix) {
  test::PtyPair pty;
  const std::string expected =
      "Fehler: KT470 nicht gefunden\nKeine Berechtigung für die Schnittstelle " + pty.SlavePath() +
      ". Abhilfe: die udev-Regel aus dem Paket oder aus packaging/udev/ installieren, oder "
      "„sudo usermod -aG dialout $USER“ ausführen und neu anmelden.";
  const int result = test::WithoutPermission(pty.SlavePath(), [&] {
    UsePort({1, pty.SlavePath(), false});
    const bool opened = Open();
    return !opened && link_->Failed() && host_.boxes == std::vector<std::string>{expected} ? 0 : 1;
  });
  ASSERT_NE(result, -1) << "could not take the permission away";
  EXPECT_EQ(result, 0) << "expected the box: " << expected;
}

// Support needs the system's own word for the failure.
TEST_F(OpenLinkFailure, TraceRecordsTheSystemsError) {
  const fs::path traceFile = dir_ / "trace.txt";
  const std::string path = (dir_ / "no-such-tty").string();
  {
    ByteTrace trace(traceFile.string());
    UsePort({3, path, false});
    link_->SetTrace(&trace);
    EXPECT_FALSE(Open());
    link_->SetTrace(nullptr);
  }
  std::ifstream in(traceFile);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("--  cannot open " + path + ": error 2, No such file or directory\n"),
            std::string::npos)
      << text;
}

TEST_F(OpenLinkFailure, SettingsRefusedAndThePortReleased) {
  const fs::path notATerminal = dir_ / "not-a-tty";
  std::ofstream(notATerminal) << "x";
  UsePort({7, notATerminal.string(), false});
  EXPECT_FALSE(Open());
  ExpectFailedWith("Fehler beim Initialisieren der Schnittstelle COM7");

  TSerial next;  // nobody holds it any more
  next.DevicePath = notATerminal.string();
  EXPECT_TRUE(next.Open().Opened());
  next.Close();
}

TEST(NextField, TakesSemicolonSeparatedFieldsFromAPosition) {
  const struct {
    std::string text;
    int from;
    std::string field;
    int next;
  } cases[] = {
      {"A;BC;;D", 1, "A", 3}, {"A;BC;;D", 3, "BC", 6}, {"A;BC;;D", 6, "", 7},
      {"A;BC;;D", 7, "D", 9}, {"A;BC;;D", 9, "", 10},  {"A;BC;;D", 10, "", 11},
      {"", 1, "", 2},         {"X", 1, "X", 3},
  };
  for (const auto& c : cases) {
    int position = c.from;
    EXPECT_EQ(NextField(c.text, position), c.field) << c.text << " from " << c.from;
    EXPECT_EQ(position, c.next) << c.text << " from " << c.from;
  }
}

}  // namespace
}  // namespace q470
