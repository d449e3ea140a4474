// The game's page in headless Chromium, played by touch as a player on a phone held sideways:
// the first start shows the privacy panel, whose "Read the policy" opens the policy's address in
// a new tab; Accept, then Play, Passenger, Select and level 1;
// the level draws the 3D city with the on-screen controls and the bus moves while the gas pedal
// is held. Then the browser is closed and started again on the same profile: the consent is
// remembered (the splash opens the menu with no panel), so the store reached IndexedDB; held
// upright, the page asks to turn the phone sideways.
//
//   node tests/web/page_smoke.mjs [--page build/web/page] [--shots DIR]
//
// Prints the figures it sees (first frame after navigation, per start) and exits 0 when every
// step passed, 1 otherwise. Screens are told apart by the colours of their buttons at known
// spots of the 844 x 390 viewport; --shots keeps a screenshot of every step (and of a failure).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, decodePng, sleep } from './chromium.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const page = option('--page', join(root, 'build/web/page'));
const shots = option('--shots', '');
if (shots) mkdirSync(shots, { recursive: true });

// Colour classes of the game's buttons.
const kinds = {
  green: ([r, g, b]) => g > r + 60 && g > b + 40,
  blue: ([r, g, b]) => b > r + 90 && b > g + 30,
  red: ([r, g, b]) => r > g + 70 && r > b + 70,
  notGreen: (c) => !kinds.green(c),
};
// Each screen: the spots (CSS pixels, away from the labels) and the colour each must have.
const screens = {
  privacy: [[350, 222, 'green']],                             // Accept
  splash: [[350, 222, 'notGreen'], [340, 155, 'notGreen']],   // neither the panel nor the menu
  menu: [[340, 155, 'green'], [360, 225, 'blue'], [360, 290, 'red']],  // Play, Settings, Quit
  modes: [[130, 160, 'blue'], [690, 160, 'green']],           // Passenger ... Free drive
  buses: [[355, 255, 'green'], [145, 115, 'blue']],           // Select, previous bus
  levels: [[190, 150, 'blue']],                               // level 1
  // The driving HUD's on-screen controls: the gas and brake pedals.
  level: [[780, 300, 'green'], [700, 310, 'red']],
};
const buttons = {
  accept: [422, 234], policy: [422, 289], play: [422, 173], passenger: [189, 195], select: [422, 267],
  level1: [219, 130], gas: [793, 330],
};

let failures = 0;
let shotIndex = 0;
let browser = null;

async function picture(name) {
  const png = await browser.screenshot();
  if (shots) writeFileSync(join(shots, `${String(++shotIndex).padStart(2, '0')}-${name}.png`), png);
  return decodePng(png);
}

const pixel = (img, x, y) => {
  const o = (y * img.width + x) * 4;
  return [img.rgba[o], img.rgba[o + 1], img.rgba[o + 2]];
};
const shows = (img, screen) => screens[screen].every(([x, y, k]) => kinds[k](pixel(img, x, y)));

// Polls the page until it shows `screen`; false (with a screenshot kept) after `ms`.
async function waitFor(screen, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const img = decodePng(await browser.screenshot());
    if (shows(img, screen)) {
      if (shots) await picture(screen);
      return true;
    }
    if (Date.now() > end) {
      if (shots) await picture(`not-${screen}`);
      return false;
    }
    await sleep(100);
  }
}

function check(ok, what) {
  console.log(`${ok ? 'pass' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

// Mean difference of the 3D view's middle (under the banners, between the controls) of two
// pictures, 0..255.
function viewChange(a, b) {
  let sum = 0, n = 0;
  for (let y = 150; y < 290; y += 2)
    for (let x = 200; x < 640; x += 2) {
      const p = pixel(a, x, y), q = pixel(b, x, y);
      sum += Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
      n += 3;
    }
  return sum / n;
}

// A start of the browser on `profile`: navigates, waits for the first frame; the figures and
// the console's errors are kept.
async function start(profile, url, label) {
  browser = new Browser(profile);
  await browser.open();
  const errors = [];
  const saved = { count: 0 };
  browser.onConsole((text, type) => {
    if (type === 'error' || type === 'exception') errors.push(text);
    if (text.includes('data folder saved in the browser')) saved.count++;
  });
  await browser.navigate(url);
  const end = Date.now() + 60000;
  let frame;
  while (!(frame = await browser.evaluate('window.cityhaulFirstFrame')) && Date.now() < end)
    await sleep(50);
  const began = await browser.evaluate('window.cityhaulStarted');
  check(frame > 0, `${label}: the game draws its first frame`);
  if (frame > 0)
    console.log(`${label}: first frame ${Math.round(frame)} ms after navigation ` +
      `(program started at ${Math.round(began)} ms)`);
  return { errors, saved };
}

async function main() {
  const server = spawn('python3', [join(root, 'web/serve.py'), '--port', '0', '--quiet', '--dir', page],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  // One server for both starts: IndexedDB belongs to the origin, port included.
  const url = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).match(/http:\S+/)[0]));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  const profile = mkdtempSync(join(tmpdir(), 'cityhaul-web-'));
  try {
    // The first start: a fresh browser profile, nothing stored.
    let run = await start(profile, url, 'first start');
    check(await waitFor('privacy', 10000), 'first start: the privacy panel shows');
    await browser.tap(...buttons.policy);
    let tab = null;
    const tabDeadline = Date.now() + 5000;
    while (!tab && Date.now() < tabDeadline) {
      const { targetInfos } = await browser.send('Target.getTargets', {}, null);
      tab = targetInfos.find((t) => t.type === 'page' && t.targetId !== browser.pageId &&
        t.url.startsWith('https://cityhaul.example/'));
      if (!tab) await sleep(100);
    }
    check(tab !== null, `Read the policy: a new tab${tab ? ' on ' + tab.url : ''}`);
    if (tab) await browser.send('Target.closeTarget', { targetId: tab.targetId }, null);
    await browser.tap(...buttons.accept);
    check(await waitFor('menu', 10000), 'Accept: the splash opens the menu');
    const deadline = Date.now() + 5000;
    while (run.saved.count === 0 && Date.now() < deadline) await sleep(50);
    check(run.saved.count > 0, 'the consent is copied to IndexedDB');
    await browser.tap(...buttons.play);
    check(await waitFor('modes', 5000), 'Play: the modes');
    await browser.tap(...buttons.passenger);
    check(await waitFor('buses', 5000), 'Passenger: the buses');
    await browser.tap(...buttons.select);
    check(await waitFor('levels', 5000), 'Select: the passenger levels');
    await browser.tap(...buttons.level1);
    check(await waitFor('level', 20000), 'level 1: the city with the on-screen pedals');
    await sleep(1500);  // the level's opening settles
    const still = [await picture('parked')];
    await sleep(1500);
    still.push(await picture('parked-later'));
    await browser.touchDown(...buttons.gas);
    await sleep(3000);
    const driven = await picture('after-gas');
    await browser.touchUp();
    const idle = viewChange(still[0], still[1]), moved = viewChange(still[1], driven);
    console.log(`view change: ${idle.toFixed(1)} standing, ${moved.toFixed(1)} after 3 s of gas`);
    check(moved > 8 && moved > 3 * idle, 'holding the gas pedal drives the bus (the view moves)');
    check(run.errors.length === 0, `first start: no console errors${run.errors.length ? ': ' + run.errors.slice(0, 3).join(' | ') : ''}`);
    await browser.close();

    // The browser started again on the same profile: the store comes back from IndexedDB.
    run = await start(profile, url, 'second start');
    const first = await picture('second-start');
    check(!shows(first, 'privacy'), 'second start: no privacy panel');
    check(await waitFor('menu', 10000), 'second start: the menu opens by itself (consent kept)');
    // The phone turned upright: the page asks to turn it back; sideways again, the game.
    const rotateCard = `getComputedStyle(document.getElementById('rotate')).display`;
    await browser.send('Emulation.setDeviceMetricsOverride',
      { width: 390, height: 844, deviceScaleFactor: 1, mobile: true });
    check(await browser.evaluate(rotateCard) === 'flex', 'upright: the turn-your-phone card');
    await browser.send('Emulation.setDeviceMetricsOverride',
      { width: 844, height: 390, deviceScaleFactor: 1, mobile: true });
    check(await browser.evaluate(rotateCard) === 'none' && await waitFor('menu', 5000),
      'sideways again: the menu, no card');
    check(run.errors.length === 0, `second start: no console errors${run.errors.length ? ': ' + run.errors.slice(0, 3).join(' | ') : ''}`);
  } catch (e) {
    check(false, `the test ran to its end (${e.message})`);
  } finally {
    if (browser) await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}

main();
