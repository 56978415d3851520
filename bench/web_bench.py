#!/usr/bin/python3
"""The web page in headless Chromium, measured from outside: what the page weighs on the wire, how
long it takes from the load to the first picture of the main menu, and the browser's CPU while the
main menu waits for a choice and while a game runs, beside the window host's in the same run where
zz_bench is given (it measures the window under Xvfb).

    web_bench.py PAGE_DIR [ZZ_BENCH]
"""
import functools
import gzip
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

PAGE_FILES = ('index.html', 'zickzack.js', 'zickzack.wasm')
MENU_SECONDS = 10
STILL_SECONDS = 5  # on a page of the high scores, where nothing moves
# Worm 1 starts on level 1 going right: at speed 50 it meets the border after about 2.7 seconds.
GAME_SECONDS = 2
TICKS = os.sysconf('SC_CLK_TCK')


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def tree_cpu_seconds(root, only=None):
    """CPU time of a process and all its descendants (the browser, its renderer, GPU and utility
    processes); with `only`, of those whose command line holds it."""
    parents = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as stat:
                    fields = stat.read().rsplit(')', 1)[1].split()
                parents[int(entry)] = (int(fields[1]), (int(fields[11]) + int(fields[12])) / TICKS)
            except (OSError, IndexError):
                pass
    total, todo = 0.0, [root]
    while todo:
        pid = todo.pop()
        if only is None or only in command_line(pid):
            total += parents.get(pid, (0, 0.0))[1]
        todo.extend(child for child, (parent, _) in parents.items() if parent == pid)
    return total


def command_line(pid):
    try:
        with open('/proc/%d/cmdline' % pid, 'rb') as f:
            return f.read().decode('utf-8', 'replace')
    except OSError:
        return ''


def cpu_percent(root, seconds):
    """The whole browser's CPU, and its renderer's (where the page's program runs), over `seconds`."""
    cpu, renderer, start = tree_cpu_seconds(root), tree_cpu_seconds(root, '--type=renderer'), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return ((tree_cpu_seconds(root) - cpu) / elapsed * 100,
            (tree_cpu_seconds(root, '--type=renderer') - renderer) / elapsed * 100)


def window_cpu_percent(zz_bench):
    """The window host's CPU in the menu and in play, as zz_bench measures it under Xvfb."""
    run = subprocess.run([zz_bench, '--benchmark_filter=WindowHostAtWork'], capture_output=True, text=True)
    found = dict(re.findall(r'^(window_menu|window_game)\s+CPU\s+([0-9.]+) %', run.stdout, re.M))
    if len(found) != 2:
        raise SystemExit('web_bench: no window figures from zz_bench:\n' + run.stdout + run.stderr)
    return float(found['window_menu']), float(found['window_game'])


def canvas_counts(browser):
    """How often the page has put pixels on the canvas, and how many, so far."""
    return browser.execute_script('return [Module.zzPuts || 0, Module.zzPutPixels || 0]')


def measured(browser, pid, seconds):
    """CPU (the browser's, the renderer's), sleeps and canvas puts a second, pixels per put."""
    sleeps, puts = browser.execute_script('return Module.zzSleeps'), canvas_counts(browser)
    cpu = cpu_percent(pid, seconds)
    after = canvas_counts(browser)
    count = after[0] - puts[0]
    return (cpu, (browser.execute_script('return Module.zzSleeps') - sleeps) / seconds, count / seconds,
            (after[1] - puts[1]) / count if count else 0)


def text_of(browser):
    cells = browser.execute_script('return Module.zzShownScreen().cells')
    return bytes(cells[0::2]).decode('cp437')


def wait_for(browser, text, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if browser.execute_script('return !!Module.calledRun') and text in text_of(browser):
            return
        time.sleep(0.02)
    raise SystemExit('web_bench: %r did not show' % text)


def browser_floor(browser, pid, width, lines):
    """What the browser costs by itself: an empty page, a timer 10 times a second (as the menu shows its
    pictures), then the same timer putting `lines` of `width` pixels on a canvas each time."""
    browser.get('data:text/html,<canvas id=c width=%d height=400></canvas>' % width)
    time.sleep(1)
    empty = cpu_percent(pid, 5)[0]
    browser.execute_script('window.tick = () => {}; setInterval(() => tick(), 100);')
    timer = cpu_percent(pid, 5)[0]
    browser.execute_script('''
        const context = document.getElementById('c').getContext('2d', { alpha: false });
        const image = new ImageData(%d, %d);
        let shade = 0;
        window.tick = () => { image.data.fill(shade = 255 - shade); context.putImageData(image, 0, 0); };''' % (
            width, lines))
    return empty, timer, cpu_percent(pid, 5)[0]


def main():
    page = sys.argv[1]
    window = window_cpu_percent(sys.argv[2]) if len(sys.argv) > 2 else None
    sizes = {name: os.path.getsize(os.path.join(page, name)) for name in PAGE_FILES}
    packed = {}
    for name in PAGE_FILES:
        with open(os.path.join(page, name), 'rb') as f:
            packed[name] = len(gzip.compress(f.read(), 9))
    print('web page: transfer %.0f kB (%s), gzip -9 %.0f kB' % (
        sum(sizes.values()) / 1000, ', '.join('%s %.0f kB' % (n, s / 1000) for n, s in sizes.items()),
        sum(packed.values()) / 1000))

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(QuietHandler, directory=page))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix='zz-web-bench-')
    options = Options()
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--user-data-dir=' + profile):
        options.add_argument(argument)
    service = Service(shutil.which('chromedriver'))
    browser = webdriver.Chrome(service=service, options=options)
    try:
        # Watches every picture from the first: the moment the main menu's banner text is on it; and
        # counts the canvas's puts and their pixels.
        browser.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': '''
            const put = CanvasRenderingContext2D.prototype.putImageData;
            CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
              Module.zzPuts = (Module.zzPuts || 0) + 1;
              Module.zzPutPixels = (Module.zzPutPixels || 0) + image.width * image.height;
              return put.call(this, image, ...rest);
            };
            window.Module = { zzPictureShown: () => {
              if (Module.zzMenuAt !== undefined) return;
              const cells = Module.zzShownScreen().cells;
              let text = '';
              for (let i = 0; i < cells.length; i += 2) text += String.fromCharCode(cells[i]);
              if (text.includes('HERZLICH WILLKOMMEN')) Module.zzMenuAt = performance.now();
            } };'''})
        # In play: the moments the field changed on the canvas, one for each step of the worm.
        steps_script = '''
            Module.zzSteps = [];
            let field = '';
            Module.zzPictureShown = () => {
              const cells = Module.zzShownScreen().cells.slice(2 * 160, 24 * 160).join();
              if (cells !== field) Module.zzSteps.push(performance.now());
              field = cells;
            };'''
        browser.execute_cdp_cmd('Network.enable', {})
        browser.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        # Each load over the wire: the page's offline worker would serve the later ones from its cache.
        browser.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
        loads = []
        for _ in range(3):
            browser.get('http://127.0.0.1:%d/' % server.server_address[1])
            wait_for(browser, 'HERZLICH WILLKOMMEN')
            loads.append(browser.execute_script('return Module.zzMenuAt'))
            transferred = browser.execute_script(
                "return performance.getEntriesByType('resource').reduce((s, e) => s + e.transferSize, 0)"
                " + performance.getEntriesByType('navigation')[0].transferSize")
        print('web page: load to the first picture of the main menu %.0f ms (best of 3; %.0f kB over the wire '
              'from http.server, which sends no gzip)' % (min(loads), transferred / 1000))

        browser_pid = service.process.pid  # chromedriver: the browser and its processes are its children
        time.sleep(2)
        menu, sleeps, puts, menu_pixels = measured(browser, browser_pid, MENU_SECONDS)
        print('web page: in the main menu the program slept %.0f times a second; %.1f canvas puts a second of '
              '%.0f pixels each (the canvas %s)' % (
                  sleeps, puts, menu_pixels, 'x'.join(map(str, browser.execute_script('return Module.zzCanvasSize()')))))
        keys = lambda *k: ActionChains(browser).send_keys(*k).perform()
        keys('b')
        wait_for(browser, 'PLATZ          NAME')
        time.sleep(1)
        sleeps = browser.execute_script('return Module.zzSleeps')
        still = cpu_percent(browser_pid, STILL_SECONDS)
        print('web page: on the high scores, where nothing moves, the program slept %.0f times a second; CPU '
              '%.1f %% (the renderer %.1f %%) over %d s' % (
                  (browser.execute_script('return Module.zzSleeps') - sleeps) / STILL_SECONDS, still[0], still[1],
                  STILL_SECONDS))
        keys(Keys.ENTER)
        wait_for(browser, 'HERZLICH WILLKOMMEN')
        keys('s')
        wait_for(browser, 'SPIELERZAHL (1-2) : ')
        keys('1', Keys.ENTER)
        wait_for(browser, 'NAME [15 Zeichen] : ')
        keys('Erna', Keys.ENTER)
        wait_for(browser, 'SCHNECKE')
        keys('50', Keys.ENTER)
        wait_for(browser, "GEHT'S LOS")
        keys(Keys.ENTER)
        wait_for(browser, 'Level 1 ---- LEERTASTE')
        keys(' ')
        time.sleep(0.2)
        browser.execute_script(steps_script)
        play, sleeps, puts, pixels = measured(browser, browser_pid, GAME_SECONDS)
        steps = browser.execute_script('return Module.zzSteps')
        periods = sorted(b - a for a, b in zip(steps, steps[1:]))
        if periods:
            print('web page: in play at speed 50, %d steps of the worm on the canvas %.1f ms apart on average '
                  '(median %.1f, from %.1f to %.1f); the program slept %.0f times a second; %.1f canvas puts a second '
                  'of %.0f pixels each' % (
                      len(steps), sum(periods) / len(periods), periods[len(periods) // 2], periods[0], periods[-1],
                      sleeps, puts, pixels))
        width = browser.execute_script('return Module.zzCanvasSize()[0]')
        floor = browser_floor(browser, browser_pid, width, max(1, round(menu_pixels / width)))
        print('web page: CPU in the main menu %.1f %% (the renderer %.1f %%) over %d s, in play %.1f %% (the renderer '
              '%.1f %%) over %d s, all of the browser\'s processes' % (
                  menu[0], menu[1], MENU_SECONDS, play[0], play[1], GAME_SECONDS))
        if window:
            print('web page / window host CPU: in the main menu %.1f %% / %.2f %% = %.1f, in play %.1f %% / %.2f %% = %.1f '
                  '(goal <= 3)' % (menu[0], window[0], menu[0] / window[0], play[0], window[1], play[0] / window[1]))
        print('web page: the browser alone, for comparison: %.1f %% with an empty page, %.1f %% with a timer 10 times '
              'a second, %.1f %% when the timer puts as many pixels on a canvas as the menu does' % floor)
    finally:
        browser.quit()
        server.shutdown()
        shutil.rmtree(profile, True)


if __name__ == '__main__':
    main()
