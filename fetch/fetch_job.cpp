#include "fetch/fetch_job.h"

namespace q470 {

void BtHolenClick(AppCore&, const std::string&, int) {}

}  // namespace q470
