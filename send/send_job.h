// The customer-number send: read the customer file, clear the device's
// customers and measurements, write the customers one "W303" at a time.
#pragma once

#include <string>

#include "base/outcome.h"

#include "export/file_type.h"

namespace q470 {

class DeviceLink;
class Host;
class ImageArchive;

// Reads `fileName` (a "ZIV 2000" file for FileType::Ziv, plain customer
// lines otherwise), then clears the device and writes the customers.
// `unattended`: started from the command line, where a file that is no ZIV
// file is refused instead of clearing the device. With an archive, the
// device's measurements are kept there before they are deleted; a send
// whose backup fails deletes nothing. Returns how the send ended.
Outcome SendCustomers(DeviceLink& link, Host& host, FileType type, const std::string& fileName,
                      bool unattended, ImageArchive* archive = nullptr);

}  // namespace q470
