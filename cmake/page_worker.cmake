# Writes the page's service worker with the hash of the build's files in it (cmake -P, after each
# link of the page): PAGE_DIR the page's directory, WORKER_IN the worker's template.
file(SHA256 ${PAGE_DIR}/zickzack.js script_hash)
file(SHA256 ${PAGE_DIR}/zickzack.wasm program_hash)
file(SHA256 ${PAGE_DIR}/index.html page_hash)
string(SHA256 PAGE_BUILD "${script_hash}${program_hash}${page_hash}")
string(SUBSTRING ${PAGE_BUILD} 0 16 PAGE_BUILD)
configure_file(${WORKER_IN} ${PAGE_DIR}/offline_worker.js @ONLY)
