#pragma once
// Shader programs the OpenGL driver has compiled so far in this process:
// every LLVM optimisation run (llvmpipe runs one or a few per program it
// builds for a combination of state). The executable must export the two
// LLVM entry points it stands in for (link with
// --export-dynamic-symbol=LLVMRunPassManager and =LLVMRunPasses) so that
// the driver binds to them; they forward to LLVM. Mesa's shader cache must
// be off (MESA_SHADER_CACHE_DISABLE=true) for a cached program to count.
long long DriverCompiles();
