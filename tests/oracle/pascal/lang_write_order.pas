{ Write puts out each argument as it is evaluated, so what came before an error is written. }
program lang_write_order;
uses SysUtils;

function Fail: Integer;
begin
  raise Exception.Create('failed');
end;

function Noisy(const S: string): string;
begin
  Write('<', S, '>');
  Result := S;
end;

begin
  try
    WriteLn('before ', Fail);
  except
    on E: Exception do WriteLn('| ', E.Message);
  end;
  WriteLn(Noisy('a'), Noisy('b'));
  try
    Write('x', 'y', Fail, 'z');
  except
    on E: Exception do WriteLn;
  end;
end.
