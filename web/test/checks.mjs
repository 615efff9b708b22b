// The one tally of the page tests: each check passes or says what failed,
// and the test ends with the count and an exit code that tells.
let passes = 0;
let failed = 0;

export function check(condition, message) {
  if (condition) passes += 1;
  else {
    failed += 1;
    process.stderr.write(`FAILED: ${message}\n`);
  }
  return condition;
}

// Writes "[LABEL: ]N passed, M failed" and sets the exit code.
export function reportChecks(label = "") {
  process.stdout.write(`${label ? `${label}: ` : ""}${passes} passed, ${failed} failed\n`);
  process.exitCode = failed === 0 ? 0 : 1;
}
