// How the browser tests report: one line per check ("ok - ..." or
// "not ok - ..."); the first failed check throws, so a test stops there.
let failures = 0;

export function check(condition, what, detail) {
  if (condition) {
    console.log(`ok - ${what}`);
  } else {
    failures += 1;
    console.log(`not ok - ${what}${detail === undefined ? '' : `: ${JSON.stringify(detail)}`}`);
    throw new Error(`failed: ${what}`);
  }
}

// For the test's own catch: an error no check reported (a time-out, say)
// still fails the test, with its message.
export function failUncaught(error) {
  if (failures === 0) console.log(`not ok - ${error.message}`);
  failures += 1;
}

// The exit status for the test's end.
export function exitStatus() { return failures === 0 ? 0 : 1; }

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
