{ finally blocks run when Exit, Break and Continue leave them, and when exceptions pass. }
program lang_finally_flow;
uses SysUtils;

function EarlyExit(n: Integer): Integer;
begin
  Result := 0;
  try
    if n > 0 then begin
      Result := n;
      Exit;
    end;
    Result := -1;
  finally
    WriteLn('finally of ', n);
  end;
  WriteLn('after try');
end;

procedure Loops;
var i: Integer;
begin
  for i := 1 to 5 do begin
    try
      if i = 2 then Continue;
      if i = 4 then Break;
      WriteLn('body ', i);
    finally
      WriteLn('cleanup ', i);
    end;
  end;
end;

procedure Layers;
begin
  try
    try
      try
        raise Exception.Create('deep');
      finally
        WriteLn('layer 1');
      end;
    finally
      WriteLn('layer 2');
    end;
  except
    on E: Exception do WriteLn('handled ', E.Message);
  end;
end;

procedure ReplaceInFinally;
begin
  try
    try
      raise Exception.Create('first');
    finally
      WriteLn('cleaning');
    end;
  except
    on E: Exception do WriteLn('got ', E.Message);
  end;
end;

begin
  WriteLn(EarlyExit(5));
  WriteLn(EarlyExit(0));
  Loops;
  Layers;
  ReplaceInFinally;
end.
