// Why the link could not open a port on Windows, as the box's second line
// says it, for the failure Wine can produce: a port that is not there. (Wine
// opens a COM port a second time and lets root write to a read-only file,
// so a held port and a refused one cannot be tried here.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link.h"
#include "fetch/job_link.h"
#include "support/recording_host.h"

namespace q470 {
namespace {

// The boxes of one OpenLink on `lookup`.
std::vector<std::string> BoxesOfOpening(const PortLookup& lookup) {
  test::RecordingHost host;
  DeviceLink link(host, [lookup] { return lookup; });
  FirstFailure failure(host);
  JobLink job(link, failure);
  EXPECT_FALSE(job.Open());
  EXPECT_TRUE(link.Failed());
  EXPECT_EQ(failure.Result().Status, ExitStatus::LinkFailed);
  return host.boxes;
}

PortLookup Given(int number, const std::string& path, PortSource source) {
  PortLookup lookup{number, path, false};
  lookup.Source = source;
  return lookup;
}

TEST(LinkOpenWin32, APortThatIsNotThereIsNamedWithItsSource) {
  const struct {
    PortLookup lookup;
    const char* reason;
  } cases[] = {
      {Given(97, "", PortSource::Lookup),
       "Der USB-Adapter ist nicht angeschlossen (COM97 gibt es nicht)."},
      {Given(97, "COM97", PortSource::Option),
       "Die Schnittstelle COM97 gibt es nicht (angegeben mit --port)."},
      {Given(97, "\\\\.\\COM97", PortSource::Variable),
       "Die Schnittstelle COM97 gibt es nicht (angegeben in der Umgebungsvariablen KT470_PORT)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoxesOfOpening(c.lookup),
              std::vector<std::string>{std::string("Fehler: KT470 nicht gefunden\n") + c.reason});
  }
}

}  // namespace
}  // namespace q470
