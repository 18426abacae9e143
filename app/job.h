// The jobs that the command line asks for.
#pragma once

namespace q470 {

// Unsupported: a switch that names no job this program does ("/S2").
enum class Job { None, Fetch, Send, Unsupported };

}  // namespace q470
