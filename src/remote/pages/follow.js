// Shared by both pages, written into each where it says so (the pages stay self-contained): the
// token from the page's address, and the program's state followed over its WebSocket.
"use strict";
// The token comes in the address; the page keeps it in this tab's session storage and takes it
// out of the address, so it stays in neither the address bar nor the history. A reload finds it
// there again.
const token = (() => {
  const query = new URLSearchParams(location.search);
  const given = query.get("token");
  if (given === null)
    return sessionStorage.getItem("lumiToken") || "";
  sessionStorage.setItem("lumiToken", given);
  query.delete("token");
  const rest = query.toString();
  history.replaceState(null, "", location.pathname + (rest ? "?" + rest : "") + location.hash);
  return given;
})();

// A refused token means the program was started again with a new one (or gave up keeping it):
// trying again can never work, so the page says so and stops.
function showRefused() {
  const box = document.getElementById("refused");
  box.replaceChildren("このアドレスはもう使えません。", document.createElement("br"),
                      "操作盤の「リモート操作」の QR コードから新しいアドレスを読み取ってください。");
  box.classList.add("shown");
  document.getElementById("status").textContent = "トークンが違います";
}

async function tokenRefused() {
  try {
    const r = await fetch("/api/state", { headers: { "Authorization": "Bearer " + token }, cache: "no-store" });
    return r.status === 401;
  } catch (e) {
    return false; // the program is not reachable: it may come back with the same token
  }
}

// Calls onState with every state the program sends, showing `liveText` while connected; a lost
// connection calls onLost and is tried again every 1.5 s until the program refuses the token.
function follow(liveText, onState, onLost) {
  const ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host +
                           "/ws?token=" + encodeURIComponent(token));
  ws.onopen = () => { document.getElementById("status").textContent = liveText; };
  ws.onmessage = (e) => onState(JSON.parse(e.data));
  ws.onclose = async () => {
    onLost();
    if (await tokenRefused()) { showRefused(); return; }
    document.getElementById("status").textContent = "切断 - 再接続します";
    setTimeout(() => follow(liveText, onState, onLost), 1500);
  };
}
