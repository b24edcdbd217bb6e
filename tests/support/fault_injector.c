// A fault injector for tests, loaded with LD_PRELOAD into a program run:
// TARVO_FAULT=CALL:N:ERRNO makes the Nth system call of the kind CALL
// fail with ERRNO (a number), whether the program, stdio or any library
// makes it. CALL is one of write, fsync, rename, open, close, link,
// ftruncate, copy_file_range. A seccomp filter traps every call of that
// kind into a SIGSYS handler that counts it and either fails it or makes
// it itself, from the one place the filter lets through. x86-64 Linux only;
// elsewhere, and without TARVO_FAULT, it does nothing.
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__x86_64__) && defined(__linux__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>

// The one system call instruction the filter lets through: the handler's.
long fault_make_call(long number, long a1, long a2, long a3, long a4, long a5, long a6);
extern const char fault_call_instruction[], fault_call_end[];
__asm__(
    ".text\n"
    ".globl fault_make_call\n"
    ".type fault_make_call,@function\n"
    "fault_make_call:\n"
    "  mov %rdi, %rax\n"
    "  mov %rsi, %rdi\n"
    "  mov %rdx, %rsi\n"
    "  mov %rcx, %rdx\n"
    "  mov %r8, %r10\n"
    "  mov %r9, %r8\n"
    "  mov 8(%rsp), %r9\n"
    ".globl fault_call_instruction\n"
    "fault_call_instruction:\n"
    "  syscall\n"
    ".globl fault_call_end\n"
    "fault_call_end:\n"
    "  ret\n");

struct Kind {
  const char* name;
  int calls[4];  // the system calls of the kind; 0 ends the list
};

static const struct Kind kKinds[] = {
    {"write", {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev}},
    {"fsync", {SYS_fsync, SYS_fdatasync, 0}},
    {"rename", {SYS_rename, SYS_renameat, SYS_renameat2, 0}},
    {"open", {SYS_open, SYS_openat, SYS_creat, 0}},
    {"close", {SYS_close, 0}},
    {"link", {SYS_link, SYS_linkat, 0}},
    {"ftruncate", {SYS_ftruncate, 0}},
    {"copy_file_range", {SYS_copy_file_range, 0}},
};

static long callsSeen;
static long failingCall;
static int failingErrno;

static void Trapped(int number, siginfo_t* info, void* context) {
  (void)number;
  (void)info;
  greg_t* registers = ((ucontext_t*)context)->uc_mcontext.gregs;
  if (++callsSeen == failingCall) {
    registers[REG_RAX] = -failingErrno;
    return;
  }
  registers[REG_RAX] =
      fault_make_call(info->si_syscall, registers[REG_RDI], registers[REG_RSI], registers[REG_RDX],
                      registers[REG_R10], registers[REG_R8], registers[REG_R9]);
}

__attribute__((constructor)) static void StartFaults(void) {
  const char* fault = getenv("TARVO_FAULT");
  if (fault == NULL) return;
  const struct Kind* kind = NULL;
  for (size_t i = 0; i < sizeof kKinds / sizeof kKinds[0]; ++i) {
    size_t length = strlen(kKinds[i].name);
    if (strncmp(fault, kKinds[i].name, length) == 0 && fault[length] == ':') kind = &kKinds[i];
  }
  if (kind == NULL) return;
  char* rest = NULL;
  failingCall = strtol(strchr(fault, ':') + 1, &rest, 10);
  if (*rest != ':') return;
  failingErrno = (int)strtol(rest + 1, NULL, 10);

  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = Trapped;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGSYS, &action, NULL);

  // arch, number, the calls of the kind, then where the call comes from.
  const unsigned long from = (unsigned long)fault_call_instruction;
  const unsigned long to = (unsigned long)fault_call_end;
  struct sock_filter program[32];
  int n = 0;
  int count = 0;
  while (count < 4 && kind->calls[count] != 0)
    ++count;
  program[n++] =
      (struct sock_filter)BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch));
  // Jumps count the instructions skipped; the last two are TRAP and ALLOW.
  const int afterCalls = 3 + count + 1;  // index of the first instruction after the calls
  const int trap = afterCalls + 6, allow = trap + 1;
  program[n] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0,
                                            (unsigned char)(allow - n - 1));
  ++n;
  program[n++] =
      (struct sock_filter)BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr));
  for (int i = 0; i < count; ++i, ++n) {
    program[n] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (unsigned)kind->calls[i],
                                              (unsigned char)(afterCalls - n - 1), 0);
  }
  program[n] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JA, (unsigned)(allow - n - 1), 0, 0);
  ++n;
  // The instruction pointer after the call: our own instruction passes.
  program[n++] = (struct sock_filter)BPF_STMT(
      BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, instruction_pointer) + 4);
  program[n] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (unsigned)(from >> 32), 0,
                                            (unsigned char)(trap - n - 1));
  ++n;
  program[n++] = (struct sock_filter)BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                              offsetof(struct seccomp_data, instruction_pointer));
  program[n] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, (unsigned)from, 0,
                                            (unsigned char)(trap - n - 1));
  ++n;
  program[n] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, (unsigned)to,
                                            (unsigned char)(trap - n - 1), 0);
  ++n;
  program[n] = (struct sock_filter)BPF_JUMP(BPF_JMP | BPF_JA, (unsigned)(allow - n - 1), 0, 0);
  ++n;
  program[n++] = (struct sock_filter)BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP);
  program[n++] = (struct sock_filter)BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  struct sock_fprog filter = {(unsigned short)n, program};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    static const char kFailed[] = "fault injector: no seccomp filter\n";
    if (write(2, kFailed, sizeof kFailed - 1) < 0) _exit(127);
    _exit(127);
  }
}
#endif
