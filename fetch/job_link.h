// The device link as a job uses it. The link says why an opening or a
// request failed; here that becomes the user's box, shown at once, and the
// job's failure. After the first failure the link sends nothing more, so a
// job shows one such box however many requests it still makes.
#pragma once

#include <string>

#include "base/outcome.h"
#include "device/link.h"
#include "export/record_writer.h"

namespace q470 {

class JobLink {
 public:
  JobLink(DeviceLink& link, FirstFailure& failure) : link_(link), failure_(failure) {}

  // Finds and opens the port; false (the box shown) when it failed.
  bool Open();
  // One request; "Keine Antwort vom KT470" when no complete reply came.
  Answer Ask(const std::string& command);
  // The same as a Requester, for the steps that also read images.
  Requester Requests() {
    return [this](const std::string& command) { return Ask(command); };
  }
  // The opening of every job on an open link: what the device sent unasked
  // is dropped, then its identification ("R004", the answer handed back)
  // and "R002", asked through `ask` (a reading that records its answers).
  // Incomplete when the link failed on the way.
  Answer OpenExchange(const Requester& ask);
  Answer OpenExchange() { return OpenExchange(Requests()); }

  DeviceLink& Device() { return link_; }
  bool Failed() const { return link_.Failed(); }

 private:
  DeviceLink& link_;
  FirstFailure& failure_;
};

}  // namespace q470
