// The browser build's HTTP client (fetch, and the synchronous request of the headless driver)
// and its credential store (local storage), on their own in a probe page served by the real
// vexilon-server --web: register, log in, save and load as the game's online client will.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {browserFixture} from '../../web/test/browser.mjs';

const fixture = browserFixture(join(process.env.VEXILON_WEB_DIR, '..', 'probe'));
const url = () => fixture.server.url;
const withContext = (fn) => fixture.withContext(fn);

async function probePage(context) {
  const page = await context.newPage();
  await page.goto(url());
  await page.waitForFunction(() => window.probeReady === true);
  return page;
}

function call(page, name, returns, args) {
  return page.evaluate((n, r, a) => Module.ccall(n, r, a.map(() => 'string'), a), name, returns, args);
}

// Posts each form in turn and waits for its answer, as the game does between its frames.
async function postAll(page, forms) {
  const out = [];
  for (const [path, body] of forms) {
    const before = JSON.parse(await call(page, 'probe_answers', 'string', [])).length;
    await call(page, 'probe_post', null, [new URL(path, url()).href, body]);
    await page.waitForFunction((n) => JSON.parse(Module.ccall('probe_answers', 'string', [], [])).length > n,
                               {timeout: 20000}, before);
    out.push(JSON.parse(await call(page, 'probe_answers', 'string', []))[before]);
  }
  return out;
}

const record = '{"stars":"3.000000"}';
const account = (login) => [
  ['/vexilon/try_register.php', `login=${login}&pass=secret+1`],
  ['/vexilon/try_login.php', `login=${login}&pass=secret+1`],
  ['/vexilon/try_login.php', `login=${login}&pass=wrong`],
  ['/vexilon/try_save.php', `login=${login}&pass=secret+1&save=${encodeURIComponent(record)}`],
  ['/vexilon/try_load.php', `login=${login}&pass=secret+1`],
];
const expected = ['ok', 'ok', 'no', 'ok', record].map((body) => ({error: false, body}));

test('register, log in, save and load through fetch', async () => {
  await withContext(async (context) => {
    const page = await probePage(context);
    assert.deepEqual(await postAll(page, account('webfetch1')), expected);
  });
});

test('the same through the headless driver\'s synchronous requests', async () => {
  await withContext(async (context) => {
    const page = await probePage(context);
    await call(page, 'probe_simulate_clock', null, []);
    assert.deepEqual(await postAll(page, account('websync1')), expected);
  });
});

test('no server at the address is a transport error', async () => {
  await withContext(async (context) => {
    const page = await probePage(context);
    const [closed] = await postAll(page, [['http://127.0.0.1:9/vexilon/try_login.php', 'login=a&pass=b']]);
    assert.deepEqual(closed, {error: true, body: ''});
  });
});

test('credentials are kept per name across a reload, and removed', async () => {
  await withContext(async (context) => {
    let page = await probePage(context);
    assert.equal(await call(page, 'probe_credential_get', 'string', ['pass']), 'null');
    assert.equal(await call(page, 'probe_credential_set', 'number', ['pass', 'пароль 1']), 1);
    assert.equal(await call(page, 'probe_credential_set', 'number', ['other', 'x']), 1);
    await page.close();
    page = await probePage(context);
    assert.equal(await call(page, 'probe_credential_get', 'string', ['pass']), '"пароль 1"');
    assert.equal(await call(page, 'probe_credential_delete', 'number', ['pass']), 1);
    assert.equal(await call(page, 'probe_credential_get', 'string', ['pass']), 'null');
    assert.equal(await call(page, 'probe_credential_get', 'string', ['other']), '"x"');
  });
});

test('a phone keyboard types into the text field a touch gave it to', async () => {
  await withContext(async (context) => {
    const page = await context.newPage();
    await page.setViewport({width: 540, height: 960});
    await page.goto(`${url()}?headless`);
    await page.waitForFunction(() => window.probeReady === true);
    const field = () => page.evaluate(() => Module.vexilon.driver('find probe_field'));
    // The start-up runs at the first frame, after the runtime is ready; a touch before it is
    // dropped, so the click waits for the field.
    await page.waitForFunction(() => Module.vexilon.driver('find probe_field').exists === true);
    await page.mouse.click(270, 300);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'vexilon-keyboard');
    await page.keyboard.type('Ёлка 42');
    assert.equal((await field()).text, 'Ёлка 42');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    assert.equal((await field()).text, 'Ёлка ');
    await page.keyboard.press('Enter');  // the field lets the keyboard go: the phone's goes too
    await page.waitForFunction(() => document.activeElement.id !== 'vexilon-keyboard', {timeout: 5000});
  });
});
